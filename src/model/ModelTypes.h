#pragma once
// The document's objects are shared by reference counting: pages own their
// frames, and undo records, the clipboard and the palettes hold the same objects.
#include <memory>

class Layout;
class FreeFormLayout;
class Page;
class FreeFormPage;
class PictureFrame;
class FreeFormFrame;
class UndoItem;
class FrameHost;

using LayoutPtr = std::shared_ptr<Layout>;
using PagePtr = std::shared_ptr<Page>;
using PictureFramePtr = std::shared_ptr<PictureFrame>;
using UndoItemPtr = std::shared_ptr<UndoItem>;
