// Arbitrary bytes handed to the picture opener, as dropped or pasted image data is.
#include "FuzzSupport.h"

#include "platform/PictureOpener.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    // Keeps each input's picture small; bigger ones are refused like unreadable data.
    PictureOpener::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const PicturePtr picture = PictureOpener::fromData(FuzzSupport::bytes(data, size), &error);
    if (picture && picture->format() != QImage::Format_RGB32)
        abort();
    return 0;
}
