#pragma once
// What printing needs of the printer, handed to the model instead of the printer itself.
struct PrintSetup {
    double hres = 72;    // dots per inch across the sheet as the page is drawn
    double vres = 72;    // dots per inch down the sheet as the page is drawn
    double pageLeft = 0; // offset of the page's origin in device dots
    double pageTop = 0;
    bool turned = false; // the paper matches the page turned a quarter; the view turns the painter
};
