/*
 * Maps scalar types to their names and register type names back to types, both from one table
 * indexed by the enum value.
 */
#include "model/ScalarType.h"

#include <cstring>

const char* GetScalarTypeName(ScalarType type)
{
    static const char* const kNames[SCALAR_TYPES] = {"S16", "U16", "S32", "U32", "FP32", "S64"};
    return type < SCALAR_TYPES ? kNames[type] : "?";
}

bool FindRegisterType(const std::string& name, ScalarType* pType)
{
    // Stops before S64, so that name is not found and *pType stays untouched.
    for (int i = 0; i < SCALAR_REGISTER_TYPES; ++i) {
        const char* pszName = GetScalarTypeName(static_cast<ScalarType>(i));
        if (name.size() != std::strlen(pszName))
            continue;
        bool bSame = true;
        for (size_t n = 0; n < name.size() && bSame; ++n) {
            const char c = name[n];
            // Only ASCII letters are raised, whatever the locale: 's' (115) becomes 'S' (83).
            bSame = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) == pszName[n];
        }
        if (bSame) {
            *pType = static_cast<ScalarType>(i);
            return true;
        }
    }
    return false;
}
