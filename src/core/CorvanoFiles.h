#pragma once
// The program's file types: layout templates are files ending in ".lay", any
// case. The model keeps their format; these are its names as the windows know them.
#include "model/LayoutFile.h"

namespace CorvanoFiles {
using LayoutFile::isLayoutFile;
using LayoutFile::isLayoutText;
using LayoutFile::layoutExtension;
using LayoutFile::layoutFilter;
using LayoutFile::maxLayoutFileSize;
using LayoutFile::readLayoutText;
using LayoutFile::withLayoutExtension;
using LayoutFile::writeLayoutText;
}
