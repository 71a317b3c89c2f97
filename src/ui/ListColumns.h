#pragma once

#include <string>
#include <vector>

class CListCtrl;

// Widens a list's column to its widest text in the list's font, at most
// nMaxWidth pixels (<= 0: no limit). Never narrows it.
void FitColumnToTexts(CListCtrl& list, int nColumn, const std::vector<std::string>& texts, int nMaxWidth = 0);

// Widens an item list's kind and mode columns to their widest word in the
// running language (English words are longer than the Chinese two or four
// characters the templates are sized for).
void FitItemWordColumns(CListCtrl& list, int nKindColumn, int nModeColumn);
