#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Record.h"
#include "model/Token.h"

class CRegisterTable;

// Turns the whole program into C pseudo-code (UTF-8, every line ending in
// "\r\n"). The register table is the owner's; it may be null (no names).
class CCodeTranslator {
public:
    explicit CCodeTranslator(const CRegisterTable* pTable = nullptr) : m_pRegTable(pTable) {}
    virtual ~CCodeTranslator() = default;

    void SetRegisterTable(const CRegisterTable* pTable) { m_pRegTable = pTable; }

    void Reset();
    void AddItem(ProgramItem item);
    std::string BuildProgramText();

    // The inner layer, public so that it can be tried piece by piece.
    std::string TranslateItem(ProgramItem item, int nLevel);
    std::string TranslateExpression(const std::vector<Token>& tokens, bool bStatementStyle);
    ProgramItem FindItem(int nId) const;
    void RecordRegisterUse(int nAddress);
    std::string RegisterOperand(int nAddress) const;
    static std::string Indent(int nCount);

    std::vector<ProgramItem> m_listItems;
    bool m_bUseGetS16 = false;
    bool m_bUseGetU16 = false;
    bool m_bUseGetS32 = false;
    bool m_bUseGetU32 = false;
    bool m_bUseGetFP32 = false;
    bool m_bUseSetS16 = false;
    bool m_bUseSetU16 = false;
    bool m_bUseSetS32 = false;
    bool m_bUseSetU32 = false;
    bool m_bUseSetFP32 = false;
    std::vector<uint16_t> m_listUsedRegs;

private:
    std::string BuildOnceCalls();
    std::string BuildGlobalConditions();
    std::string BuildSwitch();
    std::string BuildAlwaysCalls();
    std::string BuildProcedureBodies();
    std::string BuildHeader();

    const CRegisterTable* m_pRegTable = nullptr;
};
