#pragma once

// Progress values a user can type that lie outside 0 to 1, and the clip each shows
// whole.
struct ProgressBeyondRange {
    const char* value;
    char shows;
};
inline constexpr ProgressBeyondRange kProgressBeyondRange[] = {
    {"1e30", 'b'}, {"inf", 'b'}, {"1e400", 'b'}, {"3e8", 'b'}, {"2.2e8", 'b'},
    {"-3e8", 'a'}, {"-2.2e8", 'a'}, {"-inf", 'a'}, {"nan", 'a'},
};
