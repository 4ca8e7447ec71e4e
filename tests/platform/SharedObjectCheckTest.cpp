// The check every effect bundle passes before the dynamic loader sees it: sound bundles pass,
// and each way a library can be cut short, lie about its sizes or be of another kind is named.
#include "platform/SharedObjectCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <elf.h>
#include <functional>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

namespace {

QString bundlePath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("plugins/") + name + QStringLiteral(".so"));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Structures of a library's bytes, read and written in place.
template <class T>
T get(const QByteArray& bytes, std::size_t offset)
{
    // Copies through memcpy so headers can sit at any alignment; offset plus sizeof(T) must lie
    // inside bytes, since nothing here checks it.
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

template <class T>
void put(QByteArray& bytes, std::size_t offset, const T& value)
{
    // QByteArray::data() detaches a shared array, so only the caller's copy is changed; the with*
    // helpers take their bytes by value for the same reason.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

ElfW(Ehdr) header(const QByteArray& bytes)
{
    return get<ElfW(Ehdr)>(bytes, 0);
}

// Offset of the program header of the given type (the last of them for PT_LOAD).
std::size_t segmentAt(const QByteArray& bytes, std::uint32_t type)
{
    // Each program header is read at e_phoff plus its index times sizeof(Phdr), so the native
    // header size is assumed here, not e_phentsize.
    const ElfW(Ehdr) h = header(bytes);
    std::size_t found = 0;
    for (std::size_t i = 0; i < h.e_phnum; ++i) {
        const std::size_t at = h.e_phoff + i * sizeof(ElfW(Phdr));
        // Later matches overwrite earlier ones, which is why the last PT_LOAD wins.
        if (get<ElfW(Phdr)>(bytes, at).p_type == type)
            found = at;
    }
    // Stays 0 when no header has the type; offset 0 is the ELF header itself, so callers only ask
    // for types the bundle has.
    return found;
}

// The bytes with every entry of the dynamic section of the given tag changed.
QByteArray withDynamic(QByteArray bytes, ElfW(Sxword) tag, const std::function<void(ElfW(Dyn) &)>& edit)
{
    const ElfW(Phdr) dynamic = get<ElfW(Phdr)>(bytes, segmentAt(bytes, PT_DYNAMIC));
    // Walks whole entries within the segment's file size; every entry with the tag is edited, so
    // for DT_NEEDED each needed library's name moves.
    for (std::size_t at = 0; at + sizeof(ElfW(Dyn)) <= dynamic.p_filesz; at += sizeof(ElfW(Dyn))) {
        ElfW(Dyn) entry = get<ElfW(Dyn)>(bytes, dynamic.p_offset + at);
        if (entry.d_tag == tag) {
            edit(entry);
            put(bytes, dynamic.p_offset + at, entry);
        }
    }
    return bytes;
}

template <class Edit>
QByteArray withSegment(QByteArray bytes, std::uint32_t type, Edit edit)
{
    const std::size_t at = segmentAt(bytes, type);
    ElfW(Phdr) segment = get<ElfW(Phdr)>(bytes, at);
    // The edit is given the file size so a case can aim a field at or past the end of the file.
    edit(segment, bytes.size());
    put(bytes, at, segment);
    return bytes;
}

template <class Edit>
QByteArray withHeader(QByteArray bytes, Edit edit)
{
    ElfW(Ehdr) h = header(bytes);
    edit(h, bytes.size());
    put(bytes, 0, h);
    return bytes;
}

// The reasons must match the checker's words exactly, since the cases compare whole strings.
const QString kCutShort = QStringLiteral("the file is cut short");
const QString kDamaged = QStringLiteral("its headers are damaged");
const QString kNotALibrary = QStringLiteral("it is not a shared library");
const QString kOtherComputer = QStringLiteral("it is built for another kind of computer");

TEST(SharedObjectCheck, TheBuiltBundlesPass)
{
    for (const char* name : {"TextureEffects", "ToneEffects", "DistortEffects"}) {
        const QByteArray bytes = readFile(bundlePath(QLatin1String(name)));
        // More than 32 KiB, so that cutting a bundle to 32 KiB below really removes bytes.
        ASSERT_GT(bytes.size(), 32 * 1024) << name;
        // An empty QString means no problem; the same bundle is checked both as bytes and through
        // its path.
        EXPECT_EQ(SharedObjectCheck::problem(bytes), QString()) << name;
        EXPECT_EQ(SharedObjectCheck::fileProblem(bundlePath(QLatin1String(name))), QString()) << name;
    }
}

TEST(SharedObjectCheck, DamagedLibrariesAreRefusedWithTheirReason)
{
    const QByteArray sound = readFile(bundlePath(QStringLiteral("ToneEffects")));
    ASSERT_GT(sound.size(), 32 * 1024);
    const ElfW(Ehdr) h = header(sound);
    // The first byte after the program header table: a file cut here keeps its headers but none of
    // the segments they describe.
    const std::size_t headersEnd = h.e_phoff + h.e_phnum * sizeof(ElfW(Phdr));
    // Whichever machine this build is not, so the case differs from the real header whatever
    // computer runs the tests.
    const std::uint16_t otherMachine = h.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;

    const struct {
        const char* label;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"cut to 32 KiB", sound.left(32 * 1024), kCutShort},
        {"cut inside the header", sound.left(40), kCutShort},
        {"cut inside the magic", sound.left(3), kCutShort},
        {"cut right after the program headers", sound.left(qsizetype(headersEnd)), kCutShort},
        {"program headers past the end",
         withHeader(sound, [](ElfW(Ehdr) & e, qsizetype size) { e.e_phoff = size - sizeof(ElfW(Phdr)); }), kCutShort},
        {"program headers at an offset that wraps around",
         withHeader(sound, [](ElfW(Ehdr) & e, qsizetype) { e.e_phoff = ~ElfW(Off)(0) - 8; }), kCutShort},
        {"a loadable segment that claims more of the file than there is",
         withSegment(sound, PT_LOAD,
                     [](ElfW(Phdr) & p, qsizetype size) {
                         // The segment starts past offset 0, so a file size as its length runs
                         // past the end of the file.
                         p.p_filesz = size;
                         // Twice the file size keeps the memory size at least the file size, so
                         // the length in the file is the only thing wrong.
                         p.p_memsz = 2 * ElfW(Xword)(size);
                     }),
         kCutShort},
        {"a dynamic section past the end",
         withSegment(sound, PT_DYNAMIC, [](ElfW(Phdr) & p, qsizetype size) { p.p_offset = size; }), kCutShort},
        {"a loadable segment larger in the file than in memory",
         withSegment(sound, PT_LOAD, [](ElfW(Phdr) & p, qsizetype) { p.p_memsz = p.p_filesz - 1; }), kDamaged},
        {"a dynamic section outside every loadable segment",
         withSegment(sound, PT_DYNAMIC, [](ElfW(Phdr) & p, qsizetype) { p.p_vaddr += 0x10000000; }), kDamaged},
        {"a dynamic section without its end", withDynamic(sound, DT_NULL, [](ElfW(Dyn) & d) { d.d_tag = DT_DEBUG; }),
         kDamaged},
        {"a string table outside the loaded file",
         withDynamic(sound, DT_STRTAB, [](ElfW(Dyn) & d) { d.d_un.d_ptr += 0x10000000; }), kDamaged},
        {"a needed library named past the string table",
         withDynamic(sound, DT_NEEDED, [](ElfW(Dyn) & d) { d.d_un.d_val = 0x7fffffff; }), kDamaged},
        {"no dynamic section", withSegment(sound, PT_DYNAMIC, [](ElfW(Phdr) & p, qsizetype) { p.p_type = PT_NULL; }),
         kNotALibrary},
        {"a text file named .so", QByteArray("This is not a library.\n"), kNotALibrary},
        {"a PNG named .so", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), kNotALibrary},
        {"a program, not a library", withHeader(sound, [](ElfW(Ehdr) & e, qsizetype) { e.e_type = ET_EXEC; }),
         kNotALibrary},
        {"a 32-bit library",
         [&] {
             QByteArray bytes = sound;
             // The class opposite to this build's pointer width: 32-bit on a 64-bit build and the
             // reverse.
             bytes[EI_CLASS] = char(sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64);
             return bytes;
         }(),
         kOtherComputer},
        {"the other byte order",
         [&] {
             QByteArray bytes = sound;
             // Little-endian becomes big-endian and the reverse; the other fields are left as they
             // were.
             bytes[EI_DATA] = char(bytes[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB);
             return bytes;
         }(),
         kOtherComputer},
        {"another machine",
         withHeader(sound, [otherMachine](ElfW(Ehdr) & e, qsizetype) { e.e_machine = otherMachine; }), kOtherComputer},
        {"program headers of another size", withHeader(sound, [](ElfW(Ehdr) & e, qsizetype) { e.e_phentsize = 32; }),
         kDamaged},
        {"zero bytes", QByteArray(), QStringLiteral("the file is empty")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SharedObjectCheck::problem(c.bytes), c.reason) << c.label;
}

TEST(SharedObjectCheck, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cut = dir.filePath(QStringLiteral("cut.so"));
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first 32 KiB of a real bundle, which must be named cut short when read from disk as well
    // as from bytes.
    file.write(readFile(bundlePath(QStringLiteral("DistortEffects"))).left(32 * 1024));
    file.close();
    const QString folder = dir.filePath(QStringLiteral("folder.so"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.so"));
    // A named pipe with no writer; under POSIX, a plain read-only open of it would wait for a
    // writer, so it has to be refused by its kind.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    EXPECT_EQ(SharedObjectCheck::fileProblem(cut), kCutShort);
    EXPECT_EQ(SharedObjectCheck::fileProblem(folder), QStringLiteral("it is a folder, not a file"));
    EXPECT_EQ(SharedObjectCheck::fileProblem(pipe), QStringLiteral("it is not a regular file"));
    EXPECT_EQ(SharedObjectCheck::fileProblem(dir.filePath(QStringLiteral("none.so"))),
              QStringLiteral("the file does not exist"));
}

} // namespace
