#pragma once
// Helpers of the effect tests: the program's host with the bundles loaded, members called by
// their declaration strings, pictures as host objects, and plain fields read back.
#include "pluginhost/EffectBindings.h"
#include "pluginhost/ImageFilterRunner.h"
#include "pluginhost/PluginHost.h"
#include "plugins/abi/MPImageFilter.h"

#include <QImage>
#include <QString>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace EffectTest {

inline PluginHost& host()
{
    EffectBindings::loadBundles();
    return PluginHost::instance();
}

// Calls the member bound to declaration with the given arguments; a missing member fails the
// test and gives R().
template <class R, class... A>
R call(const QString& declaration, A... args)
{
    void* routine = host().member(declaration);
    EXPECT_NE(routine, nullptr) << declaration.toStdString();
    if (!routine) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R();
    }
    return reinterpret_cast<R (*)(A...)>(routine)(args...);
}

// One reference to a host object, released at the end of the scope.
class Ref {
public:
    Ref() = default;
    explicit Ref(void* object) : m_object(object) {}
    ~Ref() { PluginHost::unlockObject(m_object); }
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Ref& operator=(Ref&& other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    void* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void* m_object = nullptr;
};

inline Ref picture(const QImage& image)
{
    return Ref(PluginHost::newPicture(std::make_shared<QImage>(image)));
}

inline QImage imageOf(void* object)
{
    const PicturePtr picture = PluginHost::pictureOf(object);
    return picture ? *picture : QImage();
}

inline QImage imageOf(const Ref& ref)
{
    return imageOf(ref.get());
}

inline Ref object(const char* className)
{
    return Ref(host().newObject(QString::fromUtf8(className)));
}

// The plain field behind a property, read as the program reads it.
template <class T>
T field(void* object, const char* property)
{
    const PluginHost::Class* owner = nullptr;
    const PluginHost::Property* p = PluginHost::findProperty(PluginHost::classOf(object), property, &owner);
    EXPECT_NE(p, nullptr) << property;
    T value{};
    if (p)
        std::memcpy(&value, PluginHost::block(object, *owner) + p->field, sizeof value);
    return value;
}

template <class T>
void setField(void* object, const char* property, T value)
{
    const PluginHost::Class* owner = nullptr;
    const PluginHost::Property* p = PluginHost::findProperty(PluginHost::classOf(object), property, &owner);
    ASSERT_NE(p, nullptr) << property;
    std::memcpy(PluginHost::block(object, *owner) + p->field, &value, sizeof value);
}

inline int errorCode(void* object)
{
    return field<std::int32_t>(object, "ErrorCode");
}

// Fixes the seconds that seed the effects' random numbers for the scope.
struct FixedTime {
    explicit FixedTime(std::int64_t seconds) { PluginHost::setSecondsNow(seconds); }
    ~FixedTime() { PluginHost::setSecondsNow(std::nullopt); }
};

// Runs the effects on at most threads threads for the scope (0: all cores).
struct Threads {
    explicit Threads(int threads) { ImageFilterRunner::setThreadLimit(threads); }
    ~Threads() { ImageFilterRunner::setThreadLimit(0); }
};

// Records the progress reports a function makes.
struct Progress {
    std::vector<std::pair<int, int>> reports;
    Ref handler{PluginHost::newProgressHandler([this](int done, int total) { reports.emplace_back(done, total); })};
};

// A picture whose pixel (x, y) has red x, green y and blue (x + y) & 255, in format.
inline QImage gradient(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, (x + y) & 255));
    return image.convertToFormat(format);
}

inline QImage filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

} // namespace EffectTest
