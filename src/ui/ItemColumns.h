#pragma once

class CListCtrl;

// Widens an item list's kind and mode columns to their widest word in the
// running language (English words are longer than the Chinese two or four
// characters the templates are sized for). Never narrows them.
void FitItemWordColumns(CListCtrl& list, int nKindColumn, int nModeColumn);
