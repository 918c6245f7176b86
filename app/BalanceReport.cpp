// `balance-report RUNS.jsonl OUT_DIR [SERIES.jsonl]`: turns the bot's result lines (one JSON
// object a run, as `vantorel --bot` prints them) into OUT_DIR/report.md, a table a level, and
// OUT_DIR/difficulty.png, the curve of median clear time and damage taken over the levels with the
// win rate under it. SERIES holds the lines of played-on runs (`--bot-levels`, a line a level);
// the report then shows how far each seed got carrying its backpack from level to level.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace {

using Json = nlohmann::json;

// One result line reduced to what the report needs. readLines builds it by position, so the order
// of these fields must match the order of its initialiser list; a number missing from the line
// becomes 0.
struct Run {
    int seed = 0;
    bool won = false;
    double seconds = 0;
    int damage = 0, shots = 0, kills = 0, health = 0, looted = 0;
};

// The runs that share one level number. readRuns leaves them sorted by seed, while winRate and
// median give the same figure in any order.
struct Level {
    std::vector<Run> runs;
    double winRate() const {
        // The empty case is answered first because the division below would otherwise be 0 by 0.
        // Three wins in four runs give 0.75, and callers multiply by 100 for the percentage.
        return runs.empty() ? 0
                            : double(std::count_if(runs.begin(), runs.end(),
                                                   [](const Run& r) { return r.won; })) /
                                  double(runs.size());
    }
    // The median of `f` over the won runs (over every run when none was won).
    template <class F>
    double median(F f) const {
        // Works on a copy of the values, so sorting them leaves `runs` in its seed order for the
        // table of the level.
        std::vector<double> v;
        for (const Run& r : runs)
            if (r.won) v.push_back(f(r));
        // An empty list here means no run was won, so lost runs supply the figure instead of a
        // misleading 0.
        if (v.empty())
            for (const Run& r : runs) v.push_back(f(r));
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        // An odd count has a middle element; an even one takes the mean of the two around the
        // middle. For 4, 8, 10 and 20 the size is 4, so v[1] and v[2] give (8 + 10) / 2 = 9.
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

// Result lines count time in frames, and readLines multiplies by this to get seconds: 5400 frames
// become 90 s.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Each result line of `file` with its level, in file order.
std::vector<std::pair<int, Run>> readLines(const std::filesystem::path& file, int& badLines) {
    std::vector<std::pair<int, Run>> runs;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // With exceptions turned off, text that is not JSON yields a discarded value, which is not
        // an object. Broken lines, blank lines and objects lacking the two required keys therefore
        // all take the same branch below.
        const Json j = Json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("level") || !j.contains("won")) {
            std::cerr << fmt::format("{}:{}: not a bot result: {}\n", file.string(), n, line);
            // A bad line is skipped rather than ending the read. The count goes on through both
            // input files and decides the exit code in main.
            ++badLines;
            continue;
        }
        runs.emplace_back(
            j["level"].get<int>(),
            Run{j.value("seed", 0), j["won"].get<bool>(), j.value("frames", 0) * kFrameSeconds,
                j.value("damage_taken", 0), j.value("shots", 0), j.value("kills", 0),
                j.value("health_left", 0), j.value("items_looted", 0)});
    }
    return runs;
}

// Groups the lines by level; the map keeps levels in ascending order, which the tables, the chart
// and main's use of the last key rely on. Two runs with the same level and seed are both kept and
// both counted.
std::map<int, Level> readRuns(const std::filesystem::path& file, int& badLines) {
    std::map<int, Level> levels;
    for (const auto& [level, run] : readLines(file, badLines)) levels[level].runs.push_back(run);
    for (auto& [n, level] : levels)
        std::sort(level.runs.begin(), level.runs.end(),
                  [](const Run& a, const Run& b) { return a.seed < b.seed; });
    return levels;
}

// The summary table, then `playedOn` (the played-on section, or nothing), then a table a level.
std::string markdown(const std::map<int, Level>& levels, const std::string& playedOn) {
    std::string md =
        "# Balance report\n\nThe built-in bot (`vantorel --headless --bot`) on every level and "
        "seed. "
        "Times are of won runs (of all runs when none was won); 60 frames a second.\n\n"
        "![difficulty curve](difficulty.png)\n\n"
        "| level | runs | win rate | median time to clear (s) | median damage taken | median shots "
        "|\n"
        "|---:|---:|---:|---:|---:|---:|\n";
    // The medians are computed afresh from the runs here, in the level sections and in chart, so
    // nothing cached has to be kept in step when a level's runs change.
    for (const auto& [n, l] : levels)
        md += fmt::format("| {} | {} | {:.0f}% | {:.1f} | {:.0f} | {:.0f} |\n", n, l.runs.size(),
                          l.winRate() * 100, l.median([](const Run& r) { return r.seconds; }),
                          l.median([](const Run& r) { return double(r.damage); }),
                          l.median([](const Run& r) { return double(r.shots); }));
    md += playedOn;
    for (const auto& [n, l] : levels) {
        md += fmt::format(
            "\n## Level {}\n\nwin rate {:.0f}%, median time to clear {:.1f} s, median damage taken "
            "{:.0f}, "
            "median shots {:.0f}\n\n| seed | won | time (s) | damage taken | shots | kills | "
            "health left | items looted |\n"
            "|---:|:---:|---:|---:|---:|---:|---:|---:|\n",
            n, l.winRate() * 100, l.median([](const Run& r) { return r.seconds; }),
            l.median([](const Run& r) { return double(r.damage); }),
            l.median([](const Run& r) { return double(r.shots); }));
        for (const Run& r : l.runs)
            md += fmt::format("| {} | {} | {:.1f} | {} | {} | {} | {} | {} |\n", r.seed,
                              r.won ? "yes" : "no", r.seconds, r.damage, r.shots, r.kills, r.health,
                              r.looted);
    }
    return md;
}

// A seed's played-on run: the levels it played, in order.
using Series = std::map<int, std::vector<std::pair<int, Run>>>;

// Unlike readRuns this does not sort: file order within a seed is taken as the order of play, and
// seriesMarkdown reads the last entry as the level where the run ended. Lines of two series with
// the same seed would be joined into one.
Series readSeries(const std::filesystem::path& file, int& badLines) {
    Series series;
    for (const auto& [level, run] : readLines(file, badLines))
        series[run.seed].emplace_back(level, run);
    return series;
}

// `levelCount` is the highest level number found in the runs file, as main passes it, and sets how
// many levels a seed must have won to count as having won them all.
std::string seriesMarkdown(const Series& series, int levelCount) {
    // The length is checked as well as the wins, since a series that stops early can consist of
    // wins alone. With levelCount 3, wins on levels 1 and 2 and nothing more do not pass.
    const auto allWon = [&](const auto& played) {
        return int(played.size()) == levelCount &&
               std::all_of(played.begin(), played.end(),
                           [](const auto& p) { return p.second.won; });
    };
    const auto wonAll = std::count_if(series.begin(), series.end(),
                                      [&](const auto& s) { return allWon(s.second); });
    std::string md = fmt::format(
        "\n## Played on\n\nLevels 1 to {} in one run a seed (`--bot --bot-levels {}`), as a person "
        "plays on: CONTINUE after each win, the backpack carried from level to level, the run "
        "ending at the first loss. {} of {} seeds won every level.\n\n"
        "| seed | levels won | ended | time (s) | damage taken | items looted | damage by level |\n"
        "|---:|---:|:---|---:|---:|---:|:---|\n",
        levelCount, levelCount, wonAll, series.size());
    for (const auto& [seed, played] : series) {
        const auto won =
            std::count_if(played.begin(), played.end(), [](const auto& p) { return p.second.won; });
        double seconds = 0;
        int damage = 0, looted = 0;
        std::string perLevel;
        // The totals include the level that was lost, although its entry in the per-level text
        // reads "lost" instead of a number. Damage of 12, 30 and then a loss gives "1: 12, 2: 30,
        // 3: lost".
        for (const auto& [level, run] : played) {
            seconds += run.seconds;
            damage += run.damage;
            looted += run.looted;
            perLevel += fmt::format("{}{}: {}", perLevel.empty() ? "" : ", ", level,
                                    run.won ? std::to_string(run.damage) : "lost");
        }
        // The emptiness test must come before back(), which needs an element. With levelCount 3,
        // wins on 1 and 2 alone read "stopped after level 2", and a loss on 3 reads "lost level
        // 3".
        const std::string ended =
            allWon(played) ? "won every level"
            : played.empty() || played.back().second.won
                ? fmt::format("stopped after level {}", played.empty() ? 0 : played.back().first)
                : fmt::format("lost level {}", played.back().first);
        md += fmt::format("| {} | {} | {} | {:.1f} | {} | {} | {} |\n", seed, won, ended, seconds,
                          damage, looted, perLevel);
    }
    return md;
}

// A small RGB canvas with filled rectangles, lines of dots and stb's tiny vector font.
struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    // Three bytes a pixel, row after row without padding, starting out white. chart depends on
    // this layout when it passes W * 3 as the row stride to the PNG writer.
    Canvas(int width, int height) : w(width), h(height), px(size_t(width * height * 3), 255) {}
    // The right and bottom edges are exclusive, and the rectangle is clipped to the canvas, so
    // callers may pass coordinates beyond it. An empty or reversed rectangle draws nothing.
    void fill(int x0, int y0, int x1, int y1, unsigned rgb) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                unsigned char* p = &px[size_t((y * w + x) * 3)];
                // The colour is 0xRRGGBB: 0x1F5FBF is stored as the bytes 31, 95, 191.
                p[0] = (rgb >> 16) & 255, p[1] = (rgb >> 8) & 255, p[2] = rgb & 255;
            }
    }
    void line(double x0, double y0, double x1, double y1, unsigned rgb, int thick) {
        // One more step than the longer side in whole pixels keeps each move below one pixel on
        // both axes, so the squares leave no gaps. It also makes `steps` at least 1, so the
        // division below holds for a line of no length.
        const int steps = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const int x = int(x0 + (x1 - x0) * t), y = int(y0 + (y1 - y0) * t);
            // Subtracting the half from `thick` again keeps odd widths exact: 3 covers x - 1 to x
            // + 1, and 2 covers x - 1 and x.
            fill(x - thick / 2, y - thick / 2, x + thick - thick / 2, y + thick - thick / 2, rgb);
        }
    }
    // Text at (x, y), scaled up: stb_easy_font gives quads of a 1-unit pixel font.
    void text(int x, int y, const std::string& s, unsigned rgb, int scale = 2) {
        // Shared by all calls and overwritten by each, so text must not run on two threads at
        // once. At 64 bytes a quad it holds 1562 quads.
        static char buffer[99999];
        const int quads =
            stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
        // A vertex takes four floats' worth of space, so v[0], v[1] are the first corner of a quad
        // and v[8], v[9] the third, which lies diagonally opposite. Those two are enough for fill.
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q, v += 16)  // four vertices of x, y, z and a packed colour
            fill(x + int(v[0] * scale), y + int(v[1] * scale), x + int(v[8] * scale),
                 y + int(v[9] * scale), rgb);
    }
};

bool chart(const std::map<int, Level>& levels, const std::filesystem::path& file) {
    constexpr int W = 900, H = 560, left = 80, right = 80, top = 60, plotBottom = 420,
                  rateTop = 450, rateBottom = 520;
    Canvas c(W, H);
    // Starting at 1 keeps both scales above zero, as they are divisors below even when every
    // median is 0.
    double maxTime = 1, maxDamage = 1;
    for (const auto& [n, l] : levels) {
        maxTime = std::max(maxTime, l.median([](const Run& r) { return r.seconds; }));
        maxDamage = std::max(maxDamage, l.median([](const Run& r) { return double(r.damage); }));
    }
    // Rounds the axis up to a multiple of 10 s, so a longest median of 47.3 s gives an axis of 50
    // s.
    maxTime = std::ceil(maxTime / 10) * 10;
    // Rounds up to a multiple of 20 with a floor of 100: 130 gives 140, while 35 still gives 100.
    maxDamage = std::max(100.0, std::ceil(maxDamage / 20) * 20);
    const int count = int(levels.size());
    // Puts each level in the middle of an equal slot, by its place in the map and not its number,
    // so levels 1 and 5 alone would stand side by side. With four levels the first is at 80 + 740
    // * 0.5 / 4 = 172.5.
    auto xOf = [&](int i) { return left + (W - left - right) * (i + 0.5) / std::max(1, count); };
    c.text(left, 15, "Median time to clear (blue, left) and damage taken (red, right) by level",
           0x202020);
    c.fill(left, top, left + 1, plotBottom, 0x404040);
    c.fill(W - right, top, W - right + 1, plotBottom, 0x404040);
    c.fill(left, plotBottom, W - right, plotBottom + 1, 0x404040);
    for (int k = 0; k <= 4; ++k) {
        // Multiplying before dividing keeps the integers exact: the lines fall at 420, 330, 240,
        // 150 and 60, and both axes share them.
        const int y = plotBottom - (plotBottom - top) * k / 4;
        c.fill(left + 1, y, W - right, y + 1, 0xE0E0E0);
        c.text(10, y - 6, fmt::format("{:.0f} s", maxTime * k / 4), 0x1F5FBF);
        c.text(W - right + 8, y - 6, fmt::format("{:.0f}", maxDamage * k / 4), 0xC0392B);
    }
    // The previous level's two points, from which the next segments start; they hold nothing
    // useful until the first pass has ended.
    double px = 0, py = 0, pdx = 0, pdy = 0;
    int i = 0;
    for (const auto& [n, l] : levels) {
        const double x = xOf(i);
        // Rows count downwards, so the height is subtracted from the bottom: 25 s on a 50 s axis
        // lands at 420 - 360 * 0.5 = 240.
        const double y = plotBottom - (plotBottom - top) * l.median([](const Run& r) {
            return r.seconds;
        }) / maxTime;
        const double dy = plotBottom - (plotBottom - top) * l.median([](const Run& r) {
            return double(r.damage);
        }) / maxDamage;
        // The first level has no point to come from. Drawing the segments before the markers lets
        // each marker cover the end of the line that reaches it.
        if (i > 0) {
            c.line(px, py, x, y, 0x1F5FBF, 3);
            c.line(pdx, pdy, x, dy, 0xC0392B, 2);
        }
        c.fill(int(x) - 5, int(y) - 5, int(x) + 5, int(y) + 5, 0x1F5FBF);
        c.fill(int(x) - 4, int(dy) - 4, int(x) + 4, int(dy) + 4, 0xC0392B);
        c.text(int(x) - 8, plotBottom + 8, std::to_string(n), 0x202020);
        // The win rate as a bar under the plot.
        const int rateHeight = int((rateBottom - rateTop) * l.winRate());
        // The bar grows upwards from rateBottom: a win rate of 0.5 makes it 35 of the 70 pixels
        // high, and a rate of 0 draws no bar.
        c.fill(int(x) - 14, rateBottom - rateHeight, int(x) + 14, rateBottom, 0x27AE60);
        c.text(int(x) - 14, rateBottom + 6, fmt::format("{:.0f}%", l.winRate() * 100), 0x1E8449);
        px = x, py = y, pdx = x, pdy = dy;
        ++i;
    }
    c.text(10, rateTop + 20, "wins", 0x1E8449);
    return stbi_write_png(file.string().c_str(), W, H, 3, c.px.data(), W * 3) != 0;
}

}  // namespace

// Exits with 2 for wrong arguments, no usable runs or a chart that could not be written, with 1
// when the report was made but some lines were skipped, and with 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: balance-report RUNS.jsonl OUT_DIR [SERIES.jsonl]\n";
        return 2;
    }
    int badLines = 0;
    const auto levels = readRuns(argv[1], badLines);
    // Must stay ahead of the rbegin() call below, which needs at least one level. A runs file that
    // cannot be opened also ends here, as it yields no lines.
    if (levels.empty()) {
        std::cerr << argv[1] << ": no bot results\n";
        return 2;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    const std::string playedOn =
        argc == 4 ? seriesMarkdown(readSeries(argv[3], badLines), levels.rbegin()->first) : "";
    // The temporary stream is closed at the end of this statement, so the report is already on
    // disk if the chart then fails.
    std::ofstream(out / "report.md") << markdown(levels, playedOn);
    if (!chart(levels, out / "difficulty.png")) {
        std::cerr << "cannot write " << (out / "difficulty.png").string() << "\n";
        return 2;
    }
    std::cout << (out / "report.md").string() << "\n" << (out / "difficulty.png").string() << "\n";
    return badLines > 0 ? 1 : 0;
}
