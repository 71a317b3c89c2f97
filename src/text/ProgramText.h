#pragma once

// The text form of a program: one block per item, one statement per line,
// items in store order, UTF-8 with LF line ends. The same records always give
// the same bytes, and a text that reads is a program the editors could have
// made, so version control can show and merge it and `tavrin build` can turn
// it back into the same .prg.
//
//   过程 0 单次执行
//       REG[U16,0x0010] = 1  // MODE 运行模式
//
//   条件 129 源 全局 TRUE 1 FALSE 无效
//       REG[U16,0x0010] == 0
//
// Literals carry their type in a C-like suffix: 5 (S16), 5u (U16), 5l (S32),
// 5ul (U32), 1.5f (FP32; inf, -inf, nan and nan(0x7FC00001) for the values
// that have no digits). A statement the file holds in a form no editor makes
// is written as "损坏" and its bytes, which the reader refuses: nothing is
// lost from view, and nothing damaged is built back.

#include <memory>
#include <string>
#include <vector>

#include "model/Record.h"
#include "model/Token.h"

class CProgramStore;
class CRegisterTable;

// Where reading stopped: line and column count from 1, columns in
// characters (code points), the message in Chinese.
struct TextError {
    int nLine = 0;
    int nColumn = 0;
    std::string strMessage;

    bool IsSet() const { return !strMessage.empty(); }
    // "LINE:COLUMN: message"
    std::string Format() const;
};

// The text of the given records, in the given order. With a table, every
// statement that names described registers ends in a comment with their
// names. Never fails; see IsTextWritable for what reads back.
std::string WriteProgramText(const std::vector<const Record*>& items, const CRegisterTable* pTable);
std::string WriteProgramText(const CProgramStore& store, const CRegisterTable* pTable);
// One item's block: its header line and its statement lines, each ending in
// LF, without the blank line that separates blocks.
std::string WriteItemText(const Record& rec, const CRegisterTable* pTable);

// Parses the text into new records in text order, touching no store. On an
// error gives false with the first error in error and leaves records empty.
// IDs must be unique within the text; references to items (calls, jumps,
// sources, targets) need not name items of the text.
bool ParseProgramText(const std::string& text, const CRegisterTable* pTable,
                      std::vector<std::unique_ptr<Record>>& records, TextError& error);

// The same into a store: on success the store holds exactly the text's
// records; on an error it is left as it was.
bool ReadProgramText(const std::string& text, const CRegisterTable* pTable, CProgramStore& store,
                     TextError& error);

// Empty when the record is one the text form writes and reads back to the
// same bytes; otherwise what stands in the way (Chinese).
std::string CheckRecordForText(const Record& rec);

// The message for a control character in a line (the text form's and the
// scenario files').
std::string ControlCharacterText(unsigned char c);

// A word that another file's grammar reads as an operand inside an
// expression (a scenario's 当前过程): matched before anything else, as a
// whole word when it is ASCII.
struct TextOperandWord {
    std::string strWord;
    Token token;
};

// One condition expression of the text form's grammar in [nBegin, nEnd) of
// a line (no LF) of another file, for formats that reuse the grammar. The
// error's column counts from the start of the line, its line is 1.
bool ReadConditionTokens(const std::string& line, size_t nBegin, size_t nEnd, const CRegisterTable* pTable,
                         const std::vector<TextOperandWord>& words, std::vector<Token>& tokens,
                         TextError& error);
