/*
 * Writes a view as its type name, ":0x" and four upper-case digits, highest first.
 */
#include "registers/RegisterView.h"

std::string FormatRegisterView(const RegisterView& view)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = GetScalarTypeName(view.type);
    text += ":0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(view.wAddress >> shift) & 0xF];
    return text;
}
