// Parsing and replay of the event script.
#include "trace/traceplayer.h"

#include "dispatch/dispatch.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

constexpr int kStyles = 5;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string w; in >> w;) {
        result.push_back(w);
    }
    return result;
}

bool parseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc() && r.ptr == end;
}

bool expectFields(const std::vector<std::string>& w, std::size_t count, std::string& error) {
    if (w.size() != count + 1) {
        error = "'" + w[0] + "' takes " + std::to_string(count) + " value" +
                (count == 1 ? "" : "s") + ", got " + std::to_string(w.size() - 1);
        return false;
    }
    return true;
}

} // namespace

TracePlayer::TracePlayer(TraceLog& log, Canvas* forward)
    : canvas_(log, forward), random_(log, generator_) {
    FormLoad(state_);
}

bool TracePlayer::play(const std::string& rawLine, std::string& error) {
    const std::string line = rawLine.substr(0, rawLine.find('#'));
    const std::vector<std::string> w = words(line);
    if (w.empty()) {
        return true;
    }
    const std::string& command = w[0];
    if (command == "style") {
        int index = 0;
        if (!expectFields(w, 1, error)) {
            return false;
        }
        if (!parseInt(w[1], index) || index < 0 || index >= kStyles) {
            error = "style must be a whole number from 0 to 4, not '" + w[1] + "'";
            return false;
        }
        OptStyleClick(state_, index);
        return true;
    }
    if (command == "press") {
        float x = 0, y = 0;
        if (!expectFields(w, 2, error)) {
            return false;
        }
        if (!parseFloat(w[1], x) || !parseFloat(w[2], y)) {
            error = "press needs two decimal numbers, not '" + w[1] + " " + w[2] + "'";
            return false;
        }
        Picture1MouseDown(state_, canvas_, random_, x, y);
        return true;
    }
    if (command == "moire") {
        if (!expectFields(w, 0, error)) {
            return false;
        }
        Command1Click(state_, canvas_);
        return true;
    }
    if (command == "box") {
        float v[4];
        if (!expectFields(w, 4, error)) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (!parseFloat(w[i + 1], v[i]) || v[i] <= 0) {
                error = "box needs four positive numbers, not '" + w[i + 1] + "'";
                return false;
            }
        }
        canvas_.setGeometry({v[0], v[1], v[2], v[3]});
        return true;
    }
    error = "unknown event '" + command + "' (expected style, press, moire or box)";
    return false;
}
