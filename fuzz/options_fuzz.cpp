// Fuzzing the host options and the title's command line: the input is the arguments, split at
// NUL bytes. Every option is taken or refused; nothing reads past the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "shell/start_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1, "vantapol");
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    if (words.size() > 64) return 0;
    // Exactly sized copies, so a read past an argument or the list shows under AddressSanitizer.
    std::vector<char*> argv;
    for (const std::string& w : words) {
        char* copy = static_cast<char*>(std::malloc(w.size() + 1));
        std::memcpy(copy, w.c_str(), w.size() + 1);
        argv.push_back(copy);
    }
    argv.push_back(nullptr);
    std::vector<char*> kept = argv;
    int argc = int(words.size());
    HostOptions options;
    const int result = host_parse_options(&argc, kept.data(), &options, "vantapol");
    if (result < -1 || result > 1 || argc < 1 || argc > int(words.size())) std::abort();
    if (result == 1) {
        StartOptions start;
        parse_command_line(argc, kept.data(), &start);
        if (start.log < 0 || start.log > 1 || start.resume < 0 || start.resume > 1) std::abort();
    }
    for (char* p : argv) std::free(p);
    return 0;
}
