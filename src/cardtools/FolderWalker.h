#pragma once
// A folder tree reached only through descriptors. Each folder is opened relative to
// the folder that holds it, never through a link, and is remembered by device and
// inode the first time; reaching it again later gives that same folder or a refusal,
// never another folder that a link or a rename has put in its place while the walk
// ran. No path is built, so no depth or path length is too much, and at most three
// descriptors are open at a time.
#include <QByteArray>
#include <sys/types.h>
#include <vector>

class FolderWalker {
public:
    enum class Reach {
        Open,     // the folder first met, now current
        Gone,     // its name, or the name of a folder on the way to it, is no longer there
        Replaced, // the name now holds a link, a file or another folder
        Failed    // it is there but could not be opened (permissions, input/output, descriptors)
    };
    static constexpr int kRoot = 0;

    // Opens the root by its path (links on the way are followed: that is the folder
    // the user chose). Nothing else is ever reached by a path.
    explicit FolderWalker(const QByteArray& root);
    ~FolderWalker();
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    bool isOpen() const { return m_root >= 0; }
    // Records the sub-folder named name of folder parent and gives its number; it is
    // opened, and its identity taken, at its first enter().
    int addFolder(int parent, const QByteArray& name);
    // Makes folder the current one and sets fd to its descriptor, which the walker
    // owns and keeps open until the next enter().
    Reach enter(int folder, int* fd);
    // The folder's name and its parent's number (-1 for the root).
    const QByteArray& name(int folder) const { return m_folders[size_t(folder)].name; }
    int parent(int folder) const { return m_folders[size_t(folder)].parent; }
    // The folder's path from the root's: for naming it, since a path may lead elsewhere by now.
    QByteArray path(int folder) const;

private:
    struct Folder {
        int parent = -1;
        QByteArray name;
        bool known = false; // device and inode taken
        dev_t device = 0;
        ino_t inode = 0;
    };
    int currentFd() const { return m_fd >= 0 ? m_fd : m_root; }
    bool stepUp();
    Reach stepDown(int child);
    void backToRoot();

    std::vector<Folder> m_folders;
    std::vector<int> m_chain; // the folders from the root to the current one
    int m_root = -1;
    int m_fd = -1; // the current folder's descriptor, -1 while the root is current
};
