#pragma once
// Where the crystallize preview crops the picture, so that the effect lays over the
// visible area the very cells it lays there in the whole picture.

// The crystal cells' period in whole pixels for the slider value v: a lattice step
// is v / 100 pixels (at least one), and the cell shapes alternate from one step to
// the next, so they repeat every two steps; the period is the least whole number
// of pixels that spans a whole number of such pairs.
int crystalPeriod(int v);

// Where a crystallize crop starts on one axis, for the pixels first to last of the
// picture, with lattice steps of size pixels (at least one) whose cells repeat every
// period pixels: a multiple of the period, never after first and never below 0.
int crystalCropStart(int first, int last, float size, int period);
