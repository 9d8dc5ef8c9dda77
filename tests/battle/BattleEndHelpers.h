#pragma once
// Helpers of the tests of the battle's controls, level end and saved
// battle: a fade cover stand-in and the analytics log read back.

#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/runtime.h"
#include "platform/storage.h"

namespace battletest {

// Answers "startFade" as the scene-change cover does, and remembers it.
struct FadeStandIn : eng::Component {
    static inline std::vector<std::string> received;  // scene names, in order
    void startFade(std::string s) { received.push_back(std::move(s)); }
    ENG_MESSAGES(ENG_ON(FadeStandIn, startFade))
};

inline eng::Template fadeStandInTemplate() {
    return {"FadeStandIn", [](eng::Runtime& rt) -> eng::Node& {
                eng::Node& n = rt.createNode("FadeCover");
                n.addComponent<FadeStandIn>();
                return n;
            }};
}

// Every analytics record of the run, in order.
inline std::vector<eng::AnalyticsRecord> analyticsRecords(eng::Runtime& rt) {
    return eng::readAnalyticsLog(rt.service<eng::Storage>().dataDir() / eng::Analytics::kFileName);
}

// The records of one type and name.
inline std::vector<eng::AnalyticsRecord> analyticsRecords(eng::Runtime& rt, const std::string& type,
                                                          const std::string& name) {
    std::vector<eng::AnalyticsRecord> out;
    for (auto& r : analyticsRecords(rt))
        if (r.type == type && r.name == name) out.push_back(r);
    return out;
}

// The keys of a property list, in order.
inline std::vector<std::string> keysOf(const eng::AnalyticsProperties& props) {
    std::vector<std::string> keys;
    for (const auto& p : props) keys.push_back(p.key);
    return keys;
}

// The value of one property (an empty string value when absent).
inline eng::AnalyticsValue valueOf(const eng::AnalyticsProperties& props, const std::string& key) {
    for (const auto& p : props)
        if (p.key == key) return p.value;
    return std::string();
}

}  // namespace battletest
