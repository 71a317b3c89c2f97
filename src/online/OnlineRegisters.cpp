/*
 * Converts between typed registers and the 16-bit words that travel to and from a drive, and
 * formats polled values as CSV lines. Reading goes from views to a word list, to planned spans, to
 * answer words, and back to bits through GetRegisterBits. Writing splits the bits into words with
 * the same word order. A 32-bit register at 0xFFFF continues at address 0, and both directions
 * have to respect that.
 */
#include "online/OnlineRegisters.h"

#include <cmath>
#include <cstring>

namespace {

// Every type other than the two 16-bit ones counts as two words.
bool Is32Bit(ScalarType type) { return type != SCALAR_S16 && type != SCALAR_U16; }

}  // namespace

void AddRegisterWords(const RegisterView& view, std::vector<uint16_t>& words)
{
    words.push_back(view.wAddress);
    if (Is32Bit(view.type))
        words.push_back(static_cast<uint16_t>(view.wAddress + 1));
}

std::vector<WordSpan> PlanRegisterReads(const std::vector<RegisterView>& views, int nMaxWords)
{
    // PlanReads gets the addresses as collected, unsorted and with repeats: a U32 at 10 and a U16
    // at 11 give 10, 11, 11.
    std::vector<uint16_t> words;
    for (const RegisterView& view : views) AddRegisterWords(view, words);
    return PlanReads(std::move(words), nMaxWords);
}

bool GetRegisterBits(const RegisterView& view, WordOrder order, const CWordLayout& layout,
                     const std::vector<uint16_t>& words, const std::vector<uint8_t>& spanOk, uint32_t& nBits)
{
    // A word counts only if the layout has it, the answer is long enough and its span was
    // answered. On failure value stays as it was, and so does nBits for the caller.
    auto word = [&](uint16_t wAddress, uint32_t& value) {
        int nSpan = -1;
        const int nIndex = layout.FindWord(wAddress, &nSpan);
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= words.size() ||
            static_cast<size_t>(nSpan) >= spanOk.size() || !spanOk[static_cast<size_t>(nSpan)])
            return false;
        value = words[static_cast<size_t>(nIndex)];
        return true;
    };
    uint32_t first = 0, second = 0;
    if (!word(view.wAddress, first))
        return false;
    if (!Is32Bit(view.type)) {
        // The upper half stays zero even for a signed type: -1 as S16 is 0x0000FFFF.
        nBits = first;
        return true;
    }
    if (!word(static_cast<uint16_t>(view.wAddress + 1), second))
        return false;
    nBits = JoinWords(order, static_cast<uint16_t>(first), static_cast<uint16_t>(second));
    return true;
}

double RegisterBitsToDouble(ScalarType type, uint32_t nBits)
{
    switch (type) {
    // The cast to 16 bits brings the sign back: 0x0000FFFF becomes -1.
    case SCALAR_S16: return static_cast<int16_t>(nBits);
    case SCALAR_U16: return static_cast<uint16_t>(nBits);
    case SCALAR_S32: return static_cast<int32_t>(nBits);
    case SCALAR_U32: return nBits;
    case SCALAR_FP32:
    case SCALAR_S64: break;
    }
    // The bits are copied, not converted: 0x3F800000 gives 1.0.
    float f;
    std::memcpy(&f, &nBits, sizeof(f));
    return f;
}

bool ReadRegisters(CDriveWords& drive, const std::vector<RegisterView>& views, const OnlineOptions& options,
                   std::vector<uint32_t>& bits, LinkError& error)
{
    const CWordLayout layout(PlanRegisterReads(views, options.nMaxWords));
    std::vector<uint16_t> words(static_cast<size_t>(layout.GetWordCount()));
    std::vector<uint8_t> spanOk(layout.GetPlan().size(), 0);
    // Spans land back to back in plan order: after a first span of 3 words the second one starts
    // at words[3].
    size_t nOffset = 0;
    for (size_t i = 0; i < layout.GetPlan().size(); ++i) {
        const WordSpan& span = layout.GetPlan()[i];
        if (!drive.ReadWords(span.wStart, span.nCount, words.data() + nOffset, error))
            return false;
        spanOk[i] = 1;
        nOffset += static_cast<size_t>(span.nCount);
    }
    // Filled only after the last request succeeded, so a failed read leaves the caller's bits
    // untouched.
    bits.assign(views.size(), 0);
    for (size_t i = 0; i < views.size(); ++i)
        GetRegisterBits(views[i], options.wordOrder, layout, words, spanOk, bits[i]);
    return true;
}

std::vector<uint16_t> RegisterWriteWords(const RegisterView& view, uint32_t nBits, WordOrder order)
{
    if (!Is32Bit(view.type))
        return {static_cast<uint16_t>(nBits)};
    std::vector<uint16_t> words(2);
    SplitWords(order, nBits, words.data());
    return words;
}

bool WriteRegister(CDriveWords& drive, const RegisterView& view, uint32_t nBits, WordOrder order,
                   LinkError& error)
{
    // At 0xFFFF the second write is sent only if the first succeeded. If the second one fails, the
    // drive already holds the first word.
    const std::vector<uint16_t> words = RegisterWriteWords(view, nBits, order);
    if (words.size() == 1)
        return drive.WriteWord(view.wAddress, words[0], error);
    // The last address has no next one in a request: two writes.
    if (view.wAddress == 0xFFFF)
        return drive.WriteWord(0xFFFF, words[0], error) && drive.WriteWord(0, words[1], error);
    return drive.WriteWords(view.wAddress, words.data(), 2, error);
}

std::string FormatMonitorHeader(const std::vector<std::string>& columns, bool bTimeUtc)
{
    std::string text = bTimeUtc ? "time_ms,time_utc" : "time_ms";
    for (const std::string& column : columns) text += "," + column;
    return text + "\n";
}

std::string FormatMonitorRow(double dTimeMs, const std::vector<std::string>& values)
{
    std::string text = std::to_string(static_cast<long long>(std::llround(dTimeMs)));
    // An empty value still gets its comma, which keeps the columns aligned: 12.6 ms with "5", ""
    // and "7" gives "13,5,,7".
    for (const std::string& value : values) text += "," + value;
    return text + "\n";
}

std::string FormatMonitorRow(double dTimeMs, const std::string& timeUtc,
                             const std::vector<std::string>& values)
{
    std::string text = std::to_string(static_cast<long long>(std::llround(dTimeMs))) + "," + timeUtc;
    for (const std::string& value : values) text += "," + value;
    return text + "\n";
}
