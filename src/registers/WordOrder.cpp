/*
 * Maps the word orders to their setting names and back; matching is case-sensitive, and a failure
 * leaves *pOrder unchanged.
 */
#include "registers/WordOrder.h"

bool ParseWordOrder(const std::string& text, WordOrder* pOrder)
{
    if (text == "low-first")
        *pOrder = WORD_LOW_FIRST;
    else if (text == "high-first")
        *pOrder = WORD_HIGH_FIRST;
    else
        return false;
    return true;
}

const char* GetWordOrderName(WordOrder order)
{
    return order == WORD_HIGH_FIRST ? "high-first" : "low-first";
}
