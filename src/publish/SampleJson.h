#pragma once

// The JSON of one sample of one drive, as published:
//   {"time":"2027-01-03T13:45:12.345Z","time_ms":1234,"drive":"tcp://10.0.0.7:502",
//    "unit":1,"values":{"U16:MODE":0,"S32:POS":20000},"missing":[]}
// Numbers are JSON numbers; an FP32 NaN or infinity, which JSON cannot
// hold, is null. Registers the drive did not answer are listed in missing.

#include <cstdint>
#include <string>
#include <vector>

#include "registers/RegisterView.h"

struct SampleValue {
    std::string strName;  // "U16:MODE"
    ScalarType type = SCALAR_U16;
    bool bAnswered = false;
    uint32_t nBits = 0;
};

std::string FormatSampleJson(const std::string& time, long long nTimeMs, const std::string& drive, int nUnit,
                             const std::vector<SampleValue>& values);
// A JSON string literal of UTF-8 text (quotes included); invalid bytes
// become U+FFFD.
std::string JsonString(const std::string& utf8);
