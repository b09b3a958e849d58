// Writes the data example's table: a year of monthly visitors to a park, with a header, as a
// spreadsheet would export it (CRLF line ends, a blank last line, blanks round some cells).
#include "ofRuntime.h"

#include <cmath>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.csv\n", argv[0]);
        return 2;
    }
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string table = "month,visitors\r\n";
    for (int i = 0; i < 12; ++i) {
        // A summer peak and a small autumn rise.
        const double v = 1200 + 900 * std::sin((i - 2.2) * PI / 6) + (i == 9 ? 400 : 0);
        table += std::string(i % 4 == 1 ? " " : "") + months[i] + ", " +
                 ofToString(static_cast<int>(std::lround(v))) + "\r\n";
    }
    table += "\r\n";
    return ofBufferToFile(argv[1], ofBuffer(table)) ? 0 : 1;
}
