#pragma once
// One frame rectangle of a layout template, in inches from the page's top left.
class LayoutValues {
public:
    double height = 0;
    double width = 0;
    double x = 0;
    double y = 0;
};
