/*
 * Turns scenario results into text for people and into JUnit XML. FormatScenarioFailure writes the
 * detail of a failure, and both the plain report and the XML's failure element use it, so a change
 * to its wording shows in both. All functions build and return strings and keep no state.
 */
#include "scenario/ScenarioReport.h"

#include "model/SafeText.h"
#include "model/Translate.h"

std::string FormatScenarioFailure(const std::string& path, const ScenarioResult& result)
{
    // Empty for a pass, so FormatScenarioResult can append it without asking.
    if (result.bPassed)
        return std::string();
    std::string text;
    if (result.nLine > 0)
        text += "    " + path + ":" + std::to_string(result.nLine) + ": " + result.strLineText + "\n";
    text += "    ";
    // For a fault or a result without a line the reason stands alone, with no pass number or
    // values. Otherwise the values follow it, the first after "；" and the others after "，", as in
    // "第 3 遍：…；A = 1，B = 2".
    if (result.bFault || result.nLine == 0) {
        text += result.strReason;
    } else {
        text += FormatText(TR("第 %1 遍：%2"), {std::to_string(result.nPass), result.strReason});
        for (size_t i = 0; i < result.values.size(); ++i)
            text +=
                (i == 0 ? TR("；") : TR("，")) + result.values[i].strName + " = " + result.values[i].strValue;
    }
    return text + "\n";
}

std::string FormatScenarioResult(const std::string& path, const Scenario& scenario,
                                 const ScenarioResult& result)
{
    return FormatText(result.bPassed ? TR("通过 %1：%2") : TR("失败 %1：%2"), {path, scenario.strName}) +
           "\n" + FormatScenarioFailure(path, result);
}

std::string FormatScenarioCount(int nPassed, int nFailed)
{
    // TRN also gets the total as a number, the count the sentence's wording depends on.
    return FormatText(TRN("共 %1 个场景：%2 个通过，%3 个失败", nPassed + nFailed),
                      {std::to_string(nPassed + nFailed), std::to_string(nPassed), std::to_string(nFailed)});
}

std::string EscapeXml(const std::string& text)
{
    // XML 1.0 refuses some characters even escaped: those go first.
    const std::string clean = XmlSafeText(text);
    std::string out;
    out.reserve(clean.size());
    for (const char c : clean) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // A parser turns a raw line end or tab in an attribute value into a space; a character
        // reference keeps it.
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string WriteJUnitXml(const std::vector<ScenarioFileResults>& files)
{
    int nTests = 0, nFailures = 0;
    // The totals stand in the root's opening tag, so everything is counted before any XML is
    // written.
    for (const ScenarioFileResults& file : files)
        for (const ScenarioResult& result : file.results) {
            ++nTests;
            nFailures += result.bPassed ? 0 : 1;
        }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Simulator faults are counted as failures too, which is why errors is always 0.
    xml += "<testsuites name=\"tavrin test\" tests=\"" + std::to_string(nTests) + "\" failures=\"" +
           std::to_string(nFailures) + "\" errors=\"0\">\n";
    for (const ScenarioFileResults& file : files) {
        int nFileFailures = 0;
        for (const ScenarioResult& result : file.results) nFileFailures += result.bPassed ? 0 : 1;
        const std::string path = EscapeXml(file.strPath);
        xml += "  <testsuite name=\"" + path + "\" tests=\"" + std::to_string(file.results.size()) +
               "\" failures=\"" + std::to_string(nFileFailures) + "\" errors=\"0\">\n";
        // Bounded by both lists, so a result without a name is not written and names is not read
        // past its end.
        for (size_t i = 0; i < file.results.size() && i < file.names.size(); ++i) {
            const ScenarioResult& result = file.results[i];
            xml += "    <testcase classname=\"" + path + "\" name=\"" + EscapeXml(file.names[i]) + "\"";
            if (result.bPassed) {
                xml += "/>\n";
                continue;
            }
            std::string message = result.strReason;
            // Follows the same rule as the detail text: a pass number only when a line failed
            // without a fault.
            if (!result.bFault && result.nLine > 0)
                message = FormatText(TR("第 %1 遍：%2"), {std::to_string(result.nPass), message});
            // Character data keeps its line ends; attribute values would fold them.
            std::string escaped = EscapeXml(FormatScenarioFailure(file.strPath, result));
            // Only references made from real line ends are turned back. A literal "&#10;" in the
            // text has become "&amp;#10;" by now and does not match.
            size_t at;
            while ((at = escaped.find("&#10;")) != std::string::npos) escaped.replace(at, 5, "\n");
            xml += ">\n      <failure message=\"" + EscapeXml(message) + "\" type=\"" +
                   (result.bFault ? TR("模拟故障") : TR("期望不成立")) + "\">" + escaped +
                   "</failure>\n    </testcase>\n";
        }
        xml += "  </testsuite>\n";
    }
    xml += "</testsuites>\n";
    return xml;
}
