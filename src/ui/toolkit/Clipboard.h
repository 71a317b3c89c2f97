#pragma once

// The system clipboard: one entry may carry the same content in several
// formats (plain text for any program, a private format for our own), and a
// reader takes the richest format it knows.

#include <string>
#include <vector>

struct ClipboardFormat {
    std::string strMimeType;  // "text/plain" is the text everyone reads
    std::string strBytes;
};

// Replaces the clipboard's content with all the formats at once.
void SetClipboardFormats(const std::vector<ClipboardFormat>& formats);
// The content in that format; false when the clipboard does not offer it.
bool GetClipboardFormat(const std::string& strMimeType, std::string& strBytes);
