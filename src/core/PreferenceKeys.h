#pragma once
// The keys of the entries in the preferences file. They are stored in every user's file, so
// they never change; the file is ciphered, and the keys carry no meaning of their own.
namespace PreferenceKeys {
// "0" for inches, anything else for centimetres.
inline constexpr char kMeasurementUnit[] = "jjmems89J87302";
// The user's frame sizes, after the built-in ones.
inline constexpr char kCustomFrameSizes[] = "powms93mss99w2";
// The user's paper sizes, after the built-in ones.
inline constexpr char kCustomPaperSizes[] = "uuqv585ze026";
// The name of the paper a new page starts with.
inline constexpr char kDefaultPaperSize[] = "sozlz52tm353qb";
// The first main window's content area, "x y width height" (see WindowPosition).
inline constexpr char kWindowPosition[] = "btxw165rpei07qxa";
} // namespace PreferenceKeys
