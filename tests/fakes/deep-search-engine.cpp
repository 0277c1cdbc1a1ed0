// A scripted stand-in for the Deep Search agent engine, for the worker's timing and failure cases.
// It logs its arguments, three variables and every input line to $DEEP_SEARCH_FAKE_LOG, and
// answers each input line by running the next block of $DEEP_SEARCH_FAKE_SCRIPT for its kind:
//
//   on prompt | on new_session | on abort | on eof | on print
//   out <text>     write the text and a line feed
//   half <text>    write the first half, pause, then the rest and a line feed
//   sleep <ms>
//   flood <MB>     write that many megabytes without a line feed
//   exit <status>
//   stay           (eof only) keep running after the input closed, until signalled
//   labels         (print only) one "<id>\tLabel <id>" line per "### <id>" of the message
//
// Blocks of a kind are used in order and the last one repeats. Without a block: new_session and
// prompt answer success (a prompt then settles), abort settles, end of input exits 0, print
// prints nothing. With --print the message is read from standard input first.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Block = std::vector<std::string>;

std::map<std::string, std::vector<Block>> blocks;
std::map<std::string, std::size_t> used;
std::string message;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

void log(const std::string& line) {
    const char* path = std::getenv("DEEP_SEARCH_FAKE_LOG");
    if (!path)
        return;
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
}

void emit(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void load() {
    const char* path = std::getenv("DEEP_SEARCH_FAKE_SCRIPT");
    if (!path)
        return;
    std::ifstream in(path);
    std::string line;
    Block* current = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("on ", 0) == 0) {
            auto& list = blocks[line.substr(3)];
            list.emplace_back();
            current = &list.back();
        } else if (current && !line.empty()) {
            current->push_back(line);
        }
    }
}

const Block* next(const std::string& kind) {
    auto found = blocks.find(kind);
    if (found == blocks.end() || found->second.empty())
        return nullptr;
    std::size_t& n = used[kind];
    const Block* block = &found->second[std::min(n, found->second.size() - 1)];
    ++n;
    return block;
}

// Runs a block; false when it asks to keep running after the end of input.
bool run(const Block& block) {
    bool exitAtEnd = true;
    for (const std::string& step : block) {
        const std::string word = step.substr(0, step.find(' '));
        const std::string rest = step.size() > word.size() ? step.substr(word.size() + 1) : "";
        if (word == "out") {
            emit(rest + "\n");
        } else if (word == "half") {
            emit(rest.substr(0, rest.size() / 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            emit(rest.substr(rest.size() / 2) + "\n");
        } else if (word == "flood") {
            const std::string megabyte(1 << 20, 'x');
            for (int i = 0; i < std::atoi(rest.c_str()); ++i)
                emit(megabyte);
        } else if (word == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.c_str())));
        } else if (word == "exit") {
            log("exit " + rest);
            std::exit(std::atoi(rest.c_str()));
        } else if (word == "stay") {
            exitAtEnd = false;
        } else if (word == "labels") {
            std::istringstream lines(message);
            std::string line;
            while (std::getline(lines, line))
                if (line.rfind("### ", 0) == 0)
                    emit(line.substr(4) + "\tLabel " + line.substr(4) + "\n");
        }
    }
    return exitAtEnd;
}

void answer(const std::string& kind) {
    if (const Block* block = next(kind)) {
        run(*block);
        return;
    }
    if (kind == "new_session")
        emit("{\"type\":\"response\",\"command\":\"new_session\",\"success\":true}\n");
    if (kind == "prompt")
        emit("{\"type\":\"response\",\"command\":\"prompt\",\"success\":true}\n");
    if (kind == "prompt" || kind == "abort")
        emit("{\"type\":\"agent_settled\"}\n");
}

} // namespace

int main(int argc, char** argv) {
    load();
    log("start " + std::to_string(::getpid()));
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        log("arg " + escaped(argv[i]));
        print = print || std::string(argv[i]) == "--print";
    }
    for (const char* name :
         {"CORVANE_SESSION_TOOL", "CORVANE_CONNECTORS_BRIDGE", "PI_CODING_AGENT_DIR"}) {
        const char* value = std::getenv(name);
        log(std::string("env ") + name + (value ? "=" + std::string(value) : " unset"));
    }
    if (print) {
        std::ostringstream all;
        all << std::cin.rdbuf();
        message = all.str();
        log("message " + escaped(message));
        if (const Block* block = next("print"))
            run(*block);
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        log("input " + line);
        for (const char* kind : {"new_session", "prompt", "abort"})
            if (line.find(std::string("\"type\":\"") + kind + "\"") != std::string::npos)
                answer(kind);
    }
    log("eof");
    const Block* block = next("eof");
    if (block && !run(*block))
        for (;;)
            ::pause();
    return 0;
}
