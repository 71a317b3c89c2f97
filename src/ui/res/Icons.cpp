/*
 * Keeps the program's icons as XPM text and hands them out by resource ID. Each drawing is an
 * array of strings: a header, one string per colour, then one string per row of pixels. An HICON__
 * groups the drawings of one icon, and AfxLoadIcon turns an ID into the address of the matching
 * object. All of it is constant data with static lifetime, so a handle stays valid for the whole
 * run and is not the caller's to free.
 */
#include "ui/res/Resource.h"

#include "ui/toolkit/App.h"
#include "ui/toolkit/QtBridge.h"

// Icon 128: a grey gear with a navy hub and a yellow "T", 32x32 and 16x16,
// drawn on the 16-colour palette.

namespace {

// The header gives width, height, number of colours and characters per pixel. "32 32 6 1" thus
// calls for 6 colour strings and 32 rows of 32 characters, 39 strings with the header. The
// compiler checks none of this, so an edit must keep the counts, the number of rows and the length
// of each row in step. The space is the transparent colour, which is why the blank border shows
// the background.
const char* const kIcon128Big[] = {"32 32 6 1",
                                   "  c None",
                                   ". c #000000",
                                   "+ c #C0C0C0",
                                   "@ c #808080",
                                   "# c #000080",
                                   "$ c #FFFF00",
                                   "                                ",
                                   "             ......             ",
                                   "             .++++.             ",
                                   "       .     .++++.     .       ",
                                   "      .+.    .++++.    .+.      ",
                                   "     .++.  ..++++++..  .++.     ",
                                   "    .++++..++++++++++..++++.    ",
                                   "   .++++++++@@@@@@@@++++++++.   ",
                                   "    ..+++++@@######@@+++++..    ",
                                   "      .++@@##########@@++.      ",
                                   "      .++@############@++.      ",
                                   "     .++@###$$$$$$$$###@++.     ",
                                   "     .+@@###$$$$$$$$###@@+.     ",
                                   " ....++@#######$$#######@++.... ",
                                   " .+++++@#######$$#######@+++++. ",
                                   " .+++++@#######$$#######@+++++. ",
                                   " .+++++@#######$$#######@+++++. ",
                                   " .+++++@#######$$#######@+++++. ",
                                   " ....++@#######$$#######@++.... ",
                                   "     .+@@######$$######@@+.     ",
                                   "     .++@######$$######@++.     ",
                                   "      .++@#####$$#####@++.      ",
                                   "      .++@@##########@@++.      ",
                                   "    ..+++++@@######@@+++++..    ",
                                   "   .++++++++@@@@@@@@++++++++.   ",
                                   "    .++++..++++++++++..++++.    ",
                                   "     .++.  ..++++++..  .++.     ",
                                   "      .+.    .++++.    .+.      ",
                                   "       .     .++++.     .       ",
                                   "             .++++.             ",
                                   "             ......             ",
                                   "                                "};

// Drawn separately, not scaled from the big one: the bar of the "T" is 6 pixels wide on one row
// here, against 8 pixels on two rows there. The strings stand several to a line but are read in
// order: 1 header, 6 colours and 16 rows make 23.
const char* const kIcon128Small[] = {
    "16 16 6 1",        "  c None",         ". c #000000",      "+ c #C0C0C0",      "@ c #808080",
    "# c #000080",      "$ c #FFFF00",      "                ", "    ..    ..    ", "  ..++....++..  ",
    "   .+@@@@@@+.   ", "    .@####@.    ", "   .@$$$$$$@.   ", "...@###$$###@...", ".++@###$$###@++.",
    ".++@###$$###@++.", "...@###$$###@...", "   .@##$$##@.   ", "    .@####@.    ", "   .+@@@@@@+.   ",
    "  ..++....++..  ", "    ..    ..    ", "                "};

// The 32x32 drawing goes first and the 16x16 one second. Both arrays decay to the same pointer
// type, so swapping them would still compile.
const HICON__ kIcon128{kIcon128Big, kIcon128Small, nullptr};

// Icons 140 to 142, the check window's severities, 16x16: a red disc with a
// white cross, a yellow triangle with a black "!", a blue disc with a white "i".
const char* const kIconError[] = {
    "16 16 4 1",        "  c None",         ". c #800000",      "+ c #E02020",      "@ c #FFFFFF",
    "                ", "     ......     ", "   ..++++++..   ", "  .++++++++++.  ", "  .+@@++++@@+.  ",
    " .+++@@++@@+++. ", " .++++@@@@++++. ", " .+++++@@+++++. ", " .++++@@@@++++. ", " .+++@@++@@+++. ",
    "  .+@@++++@@+.  ", "  .++++++++++.  ", "   ..++++++..   ", "     ......     ", "                ",
    "                "};

const char* const kIconWarning[] = {
    "16 16 4 1",        "  c None",         ". c #806000",      "+ c #FFD020",      "@ c #000000",
    "                ", "       ..       ", "      .++.      ", "      .++.      ", "     .+@@+.     ",
    "     .+@@+.     ", "    .++@@++.    ", "    .++@@++.    ", "   .+++@@+++.   ", "   .+++@@+++.   ",
    "  .++++++++++.  ", "  .++++@@++++.  ", " .+++++@@+++++. ", " .++++++++++++. ", " .............. ",
    "                "};

const char* const kIconNote[] = {
    "16 16 4 1",        "  c None",         ". c #002080",      "+ c #3070E0",      "@ c #FFFFFF",
    "                ", "     ......     ", "   ..++++++..   ", "  .++++@@++++.  ", "  .++++@@++++.  ",
    " .++++++++++++. ", " .+++@@@@+++++. ", " .+++++@@+++++. ", " .+++++@@+++++. ", " .+++++@@+++++. ",
    "  .+++@@@@+++.  ", "  .++++++++++.  ", "   ..++++++..   ", "     ......     ", "                ",
    "                "};

// The severities have a 16x16 drawing only. It stays in the second place, as in kIcon128, and the
// place of the 32x32 drawing is null.
const HICON__ kIconCheckError{nullptr, kIconError, nullptr};
const HICON__ kIconCheckWarning{nullptr, kIconWarning, nullptr};
const HICON__ kIconCheckNote{nullptr, kIconNote, nullptr};

}  // namespace

HICON AfxLoadIcon(UINT nIDResource)
{
    // The same ID gives the same address at each call, as nothing is created here. An ID without
    // an icon gives null.
    switch (nIDResource) {
    case IDR_MAINFRAME: return &kIcon128;
    case IDI_CHECK_ERROR: return &kIconCheckError;
    case IDI_CHECK_WARNING: return &kIconCheckWarning;
    case IDI_CHECK_NOTE: return &kIconCheckNote;
    default: return nullptr;
    }
}
