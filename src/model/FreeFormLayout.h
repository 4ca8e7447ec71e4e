#pragma once
// The template of a free-form page: a page size without frames.
#include "model/Layout.h"

class FreeFormLayout : public Layout {
public:
    FreeFormLayout(double pageWidth, double pageHeight);
    void drawIcon() override;
};
