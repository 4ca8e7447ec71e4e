/*
 * Decides whether a file is a shared library built for the machine, word size and byte order of
 * the running process, and returns a short reason in plain words when it is not, or an empty
 * string when nothing was found wrong. fileProblem opens the path as a regular file, caps its size
 * and reads it whole, then hands the bytes to problem. problem checks the identification bytes,
 * the ELF header and the file range of every program header. dynamicProblem then checks that each
 * table the dynamic section names lies in file-backed parts of loadable segments. Offsets are
 * checked against the size with inside before readAt copies from them.
 */
#include "platform/SharedObjectCheck.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <vector>

namespace SharedObjectCheck {

namespace {

#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__arm__)
constexpr int kMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr int kMachine = EM_PPC;
#elif defined(__s390x__)
constexpr int kMachine = EM_S390;
#elif defined(__mips__)
constexpr int kMachine = EM_MIPS;
#else
constexpr int kMachine = -1; // a machine this list does not know: the loader alone decides
#endif
// Taken from the running process, so a 32-bit library seen by a 64-bit process is reported as
// built for another kind of computer.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Libraries larger than this are not effect bundles, and are not read whole to find out.
constexpr qint64 kMaxBytes = qint64(512) << 20;

QString cutShort()
{
    return QStringLiteral("the file is cut short");
}

QString damaged()
{
    return QStringLiteral("its headers are damaged");
}

QString notALibrary()
{
    return QStringLiteral("it is not a shared library");
}

QString otherComputer()
{
    return QStringLiteral("it is built for another kind of computer");
}

// True when [offset, offset + length) lies inside size bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    // Testing offset <= size first keeps size - offset from wrapping: with size 100, offset 90 and
    // length 20, 20 <= 10 fails, where offset + length could overflow.
    return offset <= size && length <= size - offset;
}

template <class T>
T readAt(QByteArrayView bytes, std::uint64_t offset)
{
    // memcpy rather than a pointer cast: the offset need not be aligned for T; callers have
    // already checked that sizeof(T) bytes fit.
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Addresses in the dynamic section are where the loader will have mapped the file; each table
// they name must lie in the part of a loadable segment that comes from the file.
bool fileBacked(const std::vector<ElfW(Phdr)>& loads, std::uint64_t address, std::uint64_t length)
{
    // The address is first required to be at or above p_vaddr so the subtraction cannot wrap; e.g.
    // p_vaddr 0x1000, p_filesz 0x200, address 0x1100, length 0x80 gives offset 0x100, and 0x80 <=
    // 0x100 passes.
    for (const ElfW(Phdr) & load : loads)
        if (address >= load.p_vaddr && inside(address - load.p_vaddr, length, load.p_filesz))
            return true;
    return false;
}

QString dynamicProblem(QByteArrayView bytes, const ElfW(Phdr) & dynamic, const std::vector<ElfW(Phdr)>& loads)
{
    if (!fileBacked(loads, dynamic.p_vaddr, dynamic.p_filesz))
        return damaged();
    // The tables the loader reads through the dynamic section, with the entry giving each one's
    // length where there is one.
    struct Table {
        std::int64_t address;
        std::int64_t length;
    };
    // A length of -1 means no entry gives that table's size; then only its first byte is required
    // to be file-backed.
    static const Table tables[] = {
        {DT_STRTAB, DT_STRSZ},
        {DT_SYMTAB, -1},
        {DT_HASH, -1},
        {DT_GNU_HASH, -1},
        {DT_RELA, DT_RELASZ},
        {DT_REL, DT_RELSZ},
        {DT_JMPREL, DT_PLTRELSZ},
        {DT_INIT_ARRAY, DT_INIT_ARRAYSZ},
        {DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
        {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ},
        {DT_VERSYM, -1},
        {DT_VERNEED, -1},
        {DT_VERDEF, -1},
#ifdef DT_RELR
        {DT_RELR, DT_RELRSZ},
#endif
    };
    std::vector<ElfW(Dyn)> entries;
    bool ended = false;
    // Entries are read only within the section's file size; a section that ends without DT_NULL is
    // damaged.
    for (std::uint64_t at = 0; at + sizeof(ElfW(Dyn)) <= dynamic.p_filesz; at += sizeof(ElfW(Dyn))) {
        const auto entry = readAt<ElfW(Dyn)>(bytes, dynamic.p_offset + at);
        if (entry.d_tag == DT_NULL) {
            ended = true;
            break;
        }
        entries.push_back(entry);
    }
    if (!ended)
        return damaged();
    // Gives the first entry with the tag, leaving out untouched when there is none.
    const auto value = [&entries](std::int64_t tag, std::uint64_t* out) {
        for (const ElfW(Dyn) & entry : entries)
            if (entry.d_tag == tag) {
                *out = entry.d_un.d_val;
                return true;
            }
        return false;
    };
    for (const Table& table : tables) {
        std::uint64_t address = 0;
        if (!value(table.address, &address))
            continue;
        std::uint64_t length = 1;
        // A table whose length entry says zero needs no bytes and is skipped.
        if (table.length >= 0 && value(table.length, &length) && length == 0)
            continue;
        if (!fileBacked(loads, address, length))
            return damaged();
    }
    // Names of needed libraries and the like are offsets into the string table.
    std::uint64_t strings = 0;
    // Without DT_STRSZ strings stays 0, so any needed-library, soname or path entry then counts as
    // damaged.
    value(DT_STRSZ, &strings);
    for (const ElfW(Dyn) & entry : entries)
        if ((entry.d_tag == DT_NEEDED || entry.d_tag == DT_SONAME || entry.d_tag == DT_RPATH
             || entry.d_tag == DT_RUNPATH)
            && entry.d_un.d_val >= strings)
            return damaged();
    return QString();
}

} // namespace

QString problem(QByteArrayView bytes)
{
    const std::uint64_t size = std::uint64_t(bytes.size());
    if (size == 0)
        return QStringLiteral("the file is empty");
    // Only as many magic bytes as the file has are compared, so a file shorter than the magic that
    // matches its start is reported as cut short rather than as no library.
    if (std::memcmp(bytes.data(), ELFMAG, std::min<std::uint64_t>(size, SELFMAG)) != 0)
        return notALibrary();
    if (size < EI_NIDENT)
        return cutShort();
    const auto* ident = reinterpret_cast<const unsigned char*>(bytes.data());
    if (ident[EI_CLASS] != kClass || ident[EI_DATA] != kByteOrder)
        return otherComputer();
    if (ident[EI_VERSION] != EV_CURRENT)
        return damaged();
    if (size < sizeof(ElfW(Ehdr)))
        return cutShort();
    const auto header = readAt<ElfW(Ehdr)>(bytes, 0);
    // A kMachine of -1 skips this test.
    if (kMachine >= 0 && header.e_machine != kMachine)
        return otherComputer();
    if (header.e_type != ET_DYN)
        return notALibrary();
    // PN_XNUM means the real count is kept elsewhere; such a header is refused.
    if (header.e_version != EV_CURRENT || header.e_ehsize < sizeof(ElfW(Ehdr))
        || header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
        return damaged();
    // e_phnum is at most 0xffff, so the product cannot overflow before inside compares it.
    if (!inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)), size))
        return cutShort();

    std::vector<ElfW(Phdr)> loads;
    const ElfW(Phdr)* dynamic = nullptr;
    std::vector<ElfW(Phdr)> headers(header.e_phnum);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        ElfW(Phdr)& segment = headers[i];
        // An empty segment skips the range test below, since it names no bytes.
        segment = readAt<ElfW(Phdr)>(bytes, header.e_phoff + i * sizeof(ElfW(Phdr)));
        // Every segment the loader may read, not only the loadable ones: notes and properties
        // are looked at too.
        if (segment.p_filesz > 0 && !inside(segment.p_offset, segment.p_filesz, size))
            return cutShort();
        if (segment.p_type == PT_LOAD) {
            // A loadable segment may not take more bytes from the file than it occupies in memory.
            if (segment.p_filesz > segment.p_memsz)
                return damaged();
            loads.push_back(segment);
        } else if (segment.p_type == PT_DYNAMIC) {
            // Points into headers, which is never resized after this, so the pointer stays valid;
            // with several dynamic segments the last one is used.
            dynamic = &segment;
        }
    }
    if (loads.empty() || !dynamic)
        return notALibrary();
    return dynamicProblem(bytes, *dynamic, loads);
}

QString fileProblem(const QString& path)
{
    QFile file;
    QString reason;
    switch (RegularFile::open(path, file, &reason)) {
    case RegularFile::Outcome::Opened:
        break;
    case RegularFile::Outcome::Missing:
        return QStringLiteral("the file does not exist");
    case RegularFile::Outcome::NotRegular: // a pipe or a device would block the read, or never end
        return QFileInfo(path).isDir() ? QStringLiteral("it is a folder, not a file")
                                       : QStringLiteral("it is not a regular file");
    case RegularFile::Outcome::Failed:
        return QStringLiteral("the file cannot be read (%1)").arg(reason);
    }
    // Checked before reading and again after, since the file may grow in between; reading one byte
    // past the cap shows that.
    if (file.size() > kMaxBytes)
        return QStringLiteral("the file is too large to be an effect bundle");
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
    if (bytes.size() > kMaxBytes)
        return QStringLiteral("the file is too large to be an effect bundle");
    // The read is expected to return the whole file here, as it is a regular file no larger than
    // the cap.
    return problem(bytes);
}

} // namespace SharedObjectCheck
