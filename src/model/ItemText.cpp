/*
 * Turns program items into text: names, places within a procedure, and the ID, type, usage and
 * content of a record. GetItemTexts reads the header bytes itself and leaves packed expressions to
 * CExpression. Fixed words are kept as source text and translated only when the requested form is
 * ITEMTEXT_SHOWN, and the content is cut to its byte limit last.
 */
#include "model/ItemText.h"

#include <string>

#include "model/Expression.h"
#include "model/Translate.h"

const char* GetExecModeListText(int nMode)
{
    switch (nMode) {
    case EXEC_COND_ONCE: return N_("条件单次");
    case EXEC_COND_CONTINUOUS: return N_("条件常态");
    case EXEC_ALWAYS: return N_("常态执行");
    default: return N_("单次执行");
    }
}

std::string ItemNameText(int nId)
{
    return FormatText(nId >= 128 ? TR("条件 %1") : TR("过程 %1"), {std::to_string(nId)});
}

std::string ItemPlaceText(int nId, int nStatement)
{
    // Statement indexes count from 0 but show from 1: (5, 0) gives procedure 5, statement 1.
    if (nId >= 128 || nStatement < 0)
        return ItemNameText(nId);
    return FormatText(TR("过程 %1, 语句 %2"), {std::to_string(nId), std::to_string(nStatement + 1)});
}

namespace {

void CutText(std::string& text, size_t nMax)
{
    static const char kCutMark[] = "…";
    const size_t nMark = sizeof kCutMark - 1;
    if (text.size() <= nMax || nMax < nMark)
        return;
    // Backs up over UTF-8 continuation bytes so no character is split. With nMax 10 and the 3-byte
    // mark, the cut starts at byte 7 and only moves down, so the result stays within nMax.
    size_t nCut = nMax - nMark;
    while (nCut > 0 && (static_cast<unsigned char>(text[nCut]) & 0xC0) == 0x80) --nCut;
    text.resize(nCut);
    text += kCutMark;
}

}  // namespace

ItemTexts GetItemTexts(const Record& rec, const CRegisterTable* pTable, size_t nMaxContentBytes,
                       ItemTextForm form)
{
    const auto word = [form](const char* pszWord) {
        return std::string(form == ITEMTEXT_SHOWN ? TranslateText(pszWord) : pszWord);
    };
    ItemTexts texts;
    if (rec.empty())
        return texts;
    const uint8_t key = rec[0];
    texts.strId = std::to_string(KeyToId(key));
    if (IsConditionRecord(rec)) {
        texts.strType = word(N_("条件"));
        // Fields beyond a short record's end read as 0.
        const uint8_t source = rec.size() > COND_SOURCE ? rec[COND_SOURCE] : 0;
        const uint8_t trueTarget = rec.size() > COND_TRUE ? rec[COND_TRUE] : 0;
        const uint8_t falseTarget = rec.size() > COND_FALSE ? rec[COND_FALSE] : 0;
        if (source == SOURCE_GLOBAL)
            texts.strUsage = word(N_("全局"));
        else if (source == SOURCE_FUNCTION)
            texts.strUsage = word(N_("函数"));
        else
            texts.strUsage = std::to_string(source);
        texts.strUsage += "→";
        // Both 127 and 255 have all low seven bits set and show as "-".
        texts.strUsage += (trueTarget & 0x7F) == 0x7F ? std::string("-") : std::to_string(trueTarget);
        if ((falseTarget & 0x7F) != 0x7F && source != SOURCE_GLOBAL) {
            texts.strUsage += "/" + std::to_string(falseTarget);
        }
        texts.strContent = UnpackConditionExpression(rec).GetText(pTable);
    } else {
        texts.strType = word(N_("过程"));
        texts.strUsage = word(GetExecModeListText(rec.size() > PROC_MODE ? static_cast<int>(rec[PROC_MODE])
                                                                         : static_cast<int>(EXEC_ONCE)));
        // One expression decodes every statement in turn.
        CExpression statement(1);
        for (const auto& span : GetStatementSpans(rec)) {
            // One procedure can make hundreds of kilobytes of text.
            if (texts.strContent.size() > nMaxContentBytes)
                break;
            statement.Unpack(rec.data() + span.first, static_cast<int>(span.second));
            texts.strContent += statement.GetText(pTable);
            texts.strContent += ';';
        }
    }
    CutText(texts.strContent, nMaxContentBytes);
    return texts;
}
