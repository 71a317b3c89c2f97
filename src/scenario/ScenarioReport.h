#pragma once

// What a scenario run tells the user: one line per scenario (通过 / 失败),
// for a failure the line, the pass and the values the expectation names,
// a count at the end; and the same as JUnit XML, the format CI servers read.

#include <string>
#include <vector>

#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

// The results of one file's scenarios, in the file's order.
struct ScenarioFileResults {
    std::string strPath;
    std::vector<std::string> names;       // of its scenarios
    std::vector<ScenarioResult> results;  // by scenario
};

// "通过 PATH：NAME" or "失败 PATH：NAME" and, for a failure, its detail
// lines (indented), each ending in LF.
std::string FormatScenarioResult(const std::string& path, const Scenario& scenario,
                                 const ScenarioResult& result);
// The failure's detail without the first line: "PATH:LINE: TEXT" and what
// went wrong with the values, one line each, each ending in LF.
std::string FormatScenarioFailure(const std::string& path, const ScenarioResult& result);
// "共 3 个场景：2 个通过，1 个失败".
std::string FormatScenarioCount(int nPassed, int nFailed);

// JUnit XML: one testsuite per file, one testcase per scenario, the
// failure's text in <failure>. XML 1.0 in UTF-8 whatever the names hold:
// what it refuses is replaced as XmlSafeText does.
std::string WriteJUnitXml(const std::vector<ScenarioFileResults>& files);
// Text for XML character data and attribute values.
std::string EscapeXml(const std::string& text);
