/*
 * Keeps a table of folders found during a walk, each with its parent and name, and reaches any of
 * them by opening one name at a time relative to an open folder, never through a full path. The
 * root is held open for the walker's lifetime, along with one descriptor for the current folder,
 * and m_chain lists the folders from the root down to that current folder. enter climbs from the
 * current chain through ".." and then descends by name to the target. Each folder's device and
 * inode are recorded the first time it is opened and checked on every later opening.
 */
#include "cardtools/FolderWalker.h"

#include "cardtools/CardFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// O_NOFOLLOW together with O_DIRECTORY makes a link or file standing where a folder was fail with
// ELOOP or ENOTDIR instead of being followed.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
} // namespace

FolderWalker::FolderWalker(const QByteArray& root)
{
    m_folders.push_back(Folder{-1, root});
    m_chain.push_back(kRoot);
    // The root alone is opened by its path. If it cannot be opened or examined, m_root is left at
    // -1.
    m_root = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (m_root >= 0 && ::fstat(m_root, &st) == 0) {
        m_folders[0].known = true;
        m_folders[0].device = st.st_dev;
        m_folders[0].inode = st.st_ino;
    } else if (m_root >= 0) {
        ::close(m_root);
        m_root = -1;
    }
}

FolderWalker::~FolderWalker()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_root >= 0)
        ::close(m_root);
}

int FolderWalker::addFolder(int parent, const QByteArray& name)
{
    // Folders are only ever appended, so a number stays valid for the walker's lifetime. A new
    // folder's identity stays unknown until stepDown first opens it.
    m_folders.push_back(Folder{parent, name});
    return int(m_folders.size()) - 1;
}

QByteArray FolderWalker::path(int folder) const
{
    const Folder& at = m_folders[size_t(folder)];
    // Builds the path by recursing up to the root: a root "/card" with child "DCIM" gives
    // "/card/DCIM".
    return at.parent < 0 ? at.name : CardFiles::join(path(at.parent), at.name);
}

void FolderWalker::backToRoot()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Only the root remains on the chain, and m_root itself stays open.
    m_chain.assign(1, kRoot);
}

bool FolderWalker::stepUp()
{
    const int up = m_chain[m_chain.size() - 2];
    int fd = -1;
    // Stepping up to the root opens nothing: m_fd becomes -1 and the root is current again.
    if (up != kRoot) {
        // ".." is the parent only while the current folder has not been moved: the
        // identity check tells, and a moved folder sends the walk back to the root.
        fd = ::openat(m_fd, "..", kFolderFlags);
        struct stat st {};
        const Folder& want = m_folders[size_t(up)];
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_dev != want.device || st.st_ino != want.inode) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
    }
    ::close(m_fd);
    m_fd = fd;
    m_chain.pop_back();
    return true;
}

FolderWalker::Reach FolderWalker::stepDown(int child)
{
    Folder& folder = m_folders[size_t(child)];
    // The child is opened relative to the current folder, so it is reached only through its
    // recorded parent.
    const int fd = ::openat(currentFd(), folder.name.constData(), kFolderFlags);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
            return Reach::Gone;
        case ELOOP:   // a link
        case ENOTDIR: // a file, or a link on some systems
            return Reach::Replaced;
        default:
            return Reach::Failed;
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Reach::Failed;
    }
    // The first opening records the folder's identity. Any later opening must match it, so a
    // different folder now under that name counts as Replaced.
    if (!folder.known) {
        folder.known = true;
        folder.device = st.st_dev;
        folder.inode = st.st_ino;
    } else if (st.st_dev != folder.device || st.st_ino != folder.inode) {
        ::close(fd);
        return Reach::Replaced;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_chain.push_back(child);
    return Reach::Open;
}

// For example, with the chain root, A, B and a target C under A, the route root, A, C shares two
// folders: one step up reaches A and one step down reaches C.
FolderWalker::Reach FolderWalker::enter(int folder, int* fd)
{
    *fd = -1;
    if (!isOpen())
        return Reach::Failed;
    std::vector<int> route;
    for (int at = folder; at >= 0; at = m_folders[size_t(at)].parent)
        route.push_back(at);
    std::reverse(route.begin(), route.end());

    // Up to the deepest folder the current chain shares with the route, then down.
    size_t shared = 0;
    while (shared < route.size() && shared < m_chain.size() && route[shared] == m_chain[shared])
        ++shared;
    while (m_chain.size() > shared) {
        // When the way up no longer checks out, the walk restarts from the root and descends the
        // whole route by name.
        if (!stepUp()) {
            backToRoot();
            break;
        }
    }
    for (size_t i = m_chain.size(); i < route.size(); ++i) {
        const Reach reach = stepDown(route[i]);
        // A failure part way leaves the chain at the last folder reached, and *fd stays -1.
        if (reach != Reach::Open)
            return reach;
    }
    *fd = currentFd();
    return Reach::Open;
}
