#include "app/balance/BalanceHtml.h"

#include "app/balance/BalanceStats.h"
#include "app/balance/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace balance {

namespace {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Chart geometry, in SVG user units; the page scales the picture to its column.
constexpr double kWidth = 960, kHeight = 320;
constexpr double kLeft = 70, kRight = 20, kTop = 20, kBottom = 56;
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;

const char* kGood = "#2f9e60";
const char* kFair = "#e3a21a";
const char* kPoor = "#d64541";
const char* kTime = "#3b7dd8";
const char* kScore = "#8a56c2";

/// A round step for about `count` ticks up to `top`.
double NiceStep(double top, int count) {
    if (top <= 0) return 1;
    double raw = top / count;
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

std::string Number(double v) {
    if (std::fabs(v) >= 100000) return Format("%.0fk", v / 1000);
    if (std::fabs(v - std::round(v)) < 1e-9) return Format("%.0f", v);
    return Format("%.1f", v);
}

struct Axes {
    std::vector<int> levels;
    double top = 1;  ///< value at the top of the plot
    double Band() const { return kPlotW / static_cast<double>(std::max<size_t>(1, levels.size())); }
    double X(size_t i) const { return kLeft + Band() * (static_cast<double>(i) + 0.5); }
    double Y(double v) const { return kTop + kPlotH - kPlotH * std::clamp(v / top, 0.0, 1.0); }
};

/// Frame, grid, ticks and labels of a chart with levels along x.
std::string Frame(const Axes& a, double step, const std::string& yLabel, bool percent) {
    std::string s;
    for (double v = 0; v <= a.top + step * 1e-6; v += step) {
        double y = a.Y(v);
        s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>", kLeft, y,
                    kLeft + kPlotW, y);
        // Thousands throughout once the axis reaches six figures.
        std::string label = percent           ? Format("%.0f%%", v * 100)
                            : a.top >= 100000 ? Format("%.0fk", v / 1000)
                                              : Number(v);
        s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"tick\" text-anchor=\"end\">%s</text>", kLeft - 8,
                    y + 4, label.c_str());
    }
    // Only every few level numbers when they would crowd each other.
    size_t every = static_cast<size_t>(std::ceil(22.0 / a.Band()));
    if (every < 1) every = 1;
    for (size_t i = 0; i < a.levels.size(); ++i) {
        if (i % every != 0 && i + 1 != a.levels.size()) continue;
        s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"tick\" text-anchor=\"middle\">%d</text>", a.X(i),
                    kTop + kPlotH + 18, a.levels[i]);
    }
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"axis\"/>", kLeft,
                kTop + kPlotH, kLeft + kPlotW, kTop + kPlotH);
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"axis\"/>", kLeft, kTop, kLeft,
                kTop + kPlotH);
    s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" text-anchor=\"middle\">Level</text>",
                kLeft + kPlotW / 2, kHeight - 10);
    s += Format(
        "<text class=\"label\" text-anchor=\"middle\" transform=\"translate(18 %.1f) rotate(-90)\">%s</text>",
        kTop + kPlotH / 2, yLabel.c_str());
    return s;
}

std::string Svg(const std::string& title, const std::string& body) {
    return Format("<svg viewBox=\"0 0 %.0f %.0f\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\">", kWidth,
                  kHeight) +
           "<title>" + BalanceHtml::Escape(title) + "</title>" + body + "</svg>";
}

struct LegendItem {
    std::string swatch;  ///< an SVG shape at (0,0)-(14,14)
    std::string text;
};

std::string Legend(const std::vector<LegendItem>& items) {
    std::string s = "<div class=\"legend\">";
    for (const LegendItem& item : items)
        s += "<span><svg width=\"16\" height=\"16\" viewBox=\"0 0 14 14\">" + item.swatch + "</svg>" +
             BalanceHtml::Escape(item.text) + "</span>";
    return s + "</div>";
}

std::string Box(const char* colour) {
    return Format(
        "<rect x=\"1\" y=\"3\" width=\"12\" height=\"8\" fill=\"%s\" fill-opacity=\"0.35\" "
        "stroke=\"%s\"/>",
        colour, colour);
}

const char* RateColour(double rate) {
    return rate >= 0.8 ? kGood : rate >= 0.4 ? kFair : kPoor;
}

std::string PassRateChart(const std::vector<LevelStats>& stats, const Axes& base) {
    Axes a = base;
    a.top = 1;
    std::string s = Frame(a, 0.25, "Runs passed", true);
    double w = std::max(2.0, a.Band() * 0.7);
    for (size_t i = 0; i < stats.size(); ++i) {
        double rate = stats[i].PassRate();
        double y = a.Y(rate);
        s += Format(
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" rx=\"2\">"
            "<title>Level %d: %d of %d runs passed</title></rect>",
            a.X(i) - w / 2, y, w, kTop + kPlotH - y, RateColour(rate), stats[i].level, stats[i].passed,
            stats[i].runs);
        if (a.Band() >= 32)
            s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"value\" text-anchor=\"middle\">%.0f%%</text>",
                        a.X(i), y - 5, rate * 100);
    }
    return Svg("Pass rate per level", s);
}

/// Box plots along the levels: whiskers min to max, box q1 to q3, a line at the median.
std::string SpreadChart(const std::vector<LevelStats>& stats, const Axes& base,
                        const Spread LevelStats::*field, const char* colour, const std::string& yLabel,
                        const std::string& title, const std::string& missing) {
    Axes a = base;
    double top = 0;
    for (const LevelStats& l : stats) top = std::max(top, (l.*field).max);
    double step = NiceStep(top > 0 ? top * 1.05 : 1, 5);
    a.top = std::max(step, std::ceil(top * 1.05 / step) * step);
    std::string s = Frame(a, step, yLabel, false);
    double w = std::max(3.0, a.Band() * 0.55);
    for (size_t i = 0; i < stats.size(); ++i) {
        const Spread& sp = stats[i].*field;
        double x = a.X(i);
        if (sp.count == 0) {
            s += Format(
                "<text x=\"%.1f\" y=\"%.1f\" class=\"none\" text-anchor=\"middle\">&#215;<title>Level %d: "
                "%s</title></text>",
                x, kTop + kPlotH - 6, stats[i].level, BalanceHtml::Escape(missing).c_str());
            continue;
        }
        std::string tip = Format("Level %d (%d runs): min %s, quartiles %s / %s / %s, max %s", stats[i].level,
                                 sp.count, Number(sp.min).c_str(), Number(sp.q1).c_str(),
                                 Number(sp.median).c_str(), Number(sp.q3).c_str(), Number(sp.max).c_str());
        s += "<g><title>" + BalanceHtml::Escape(tip) + "</title>";
        s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>", x, a.Y(sp.max),
                    x, a.Y(sp.min), colour);
        for (double v : {sp.min, sp.max})
            s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>", x - w / 4,
                        a.Y(v), x + w / 4, a.Y(v), colour);
        double boxTop = a.Y(sp.q3), boxBottom = a.Y(sp.q1);
        s += Format(
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" fill-opacity=\"0.35\" "
            "stroke=\"%s\"/>",
            x - w / 2, boxTop, w, std::max(1.0, boxBottom - boxTop), colour, colour);
        s += Format(
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#222\" stroke-width=\"2\"/>",
            x - w / 2, a.Y(sp.median), x + w / 2, a.Y(sp.median));
        s += "</g>";
    }
    return Svg(title, s);
}

std::string Causes(const LevelStats& l) {
    std::string s;
    for (const auto& [cause, n] : l.causes) {
        if (!s.empty()) s += ", ";
        s += BalanceHtml::Escape(cause) + " " + std::to_string(n);
    }
    return s.empty() ? "&#8211;" : s;
}

std::string Cell(double v, int decimals = 1) {
    return Format("%.*f", decimals, v);
}

std::string Table(const std::vector<LevelStats>& stats) {
    std::string s =
        "<table><thead><tr><th>Level</th><th>Runs</th><th>Passed</th><th>Pass rate</th>"
        "<th>Time to pass (s)<br><small>min / median / max</small></th><th>Quartiles (s)</th>"
        "<th>Full bar to end (s)<br><small>median / max</small></th>"
        "<th>Score<br><small>median / max</small></th><th>Coins</th><th>Rolls</th><th>Blocks</th>"
        "<th>Breaks</th><th>Revives</th><th>Failures</th></tr></thead><tbody>";
    for (const LevelStats& l : stats) {
        const Spread& t = l.timeToPass;
        std::string time =
            t.count ? Cell(t.min) + " / " + Cell(t.median) + " / " + Cell(t.max) : "never passed";
        std::string quart = t.count ? Cell(t.q1) + " &#8211; " + Cell(t.q3) : "&#8211;";
        s += Format("<tr%s><td>%d</td><td>%d</td><td>%d</td>", l.passed == 0 ? " class=\"never\"" : "",
                    l.level, l.runs, l.passed);
        s += Format("<td><span class=\"dot\" style=\"background:%s\"></span>%.0f%%</td>",
                    RateColour(l.PassRate()), l.PassRate() * 100);
        s += "<td>" + time + "</td><td>" + quart + "</td>";
        const Spread& f = l.fullBarToEnd;
        s += "<td>" + (f.count ? Cell(f.median) + " / " + Cell(f.max) : std::string("&#8211;")) + "</td>";
        s += "<td>" + Cell(l.score.median, 0) + " / " + Cell(l.score.max, 0) + "</td>";
        s += "<td>" + Cell(l.coinsMean) + "</td><td>" + Cell(l.rollsMean) + "</td><td>" + Cell(l.blocksMean) +
             "</td><td>" + Cell(l.breaksMean, 2) + "</td><td>" + std::to_string(l.revives) + "</td>";
        s += "<td>" + Causes(l) + "</td></tr>";
    }
    return s +
           "</tbody></table><p class=\"note\">Coins, rolls, blocks and breaks are means per run; revives are "
           "counted over all runs of the level.</p>";
}

std::string Replays(const std::vector<RunResult>& runs, const std::string& folder) {
    std::vector<const RunResult*> failed;
    for (const RunResult& r : runs)
        if (!r.passed) failed.push_back(&r);
    if (failed.empty()) return "<p>Every run passed: no replays kept.</p>";
    std::string s = Format(
        "<p>%zu failed runs. Watch one with <code>curlwood --replay %s/level&lt;N&gt;-seed&lt;S&gt;.txt"
        "</code> (crashed and hung runs may have none).</p><ul class=\"replays\">",
        failed.size(), BalanceHtml::Escape(folder).c_str());
    size_t shown = 0;
    for (const RunResult* r : failed) {
        if (++shown > 300) {
            s += Format("<li>&#8230; and %zu more (see balance.csv)</li>", failed.size() - 300);
            break;
        }
        std::string name = Format("level%d-seed%u.txt", r->level, r->seed);
        if (r->replayKept)
            s += "<li><a href=\"" + BalanceHtml::Escape(folder + "/" + name) + "\">" + name + "</a> " +
                 BalanceHtml::Escape(r->cause) + "</li>";
        else
            s += Format("<li>level %d seed %u ", r->level, r->seed) + BalanceHtml::Escape(r->cause) +
                 " <small>(no replay)</small></li>";
    }
    return s + "</ul>";
}

const char* kStyle =
    "body{font:15px/1.45 'DejaVu Sans',system-ui,sans-serif;color:#222;background:#f4f2ee;margin:0}"
    "main{max-width:1000px;margin:0 auto;padding:24px}"
    "h1{font-size:26px;margin:0 0 4px}h2{font-size:19px;margin:0 0 8px}"
    ".sub{color:#666;margin:0 0 18px}"
    ".cards{display:flex;gap:12px;flex-wrap:wrap;margin-bottom:18px}"
    ".card{background:#fff;border-radius:8px;padding:10px 16px;box-shadow:0 1px 3px "
    "rgba(0,0,0,.12);min-width:130px}"
    ".card b{display:block;font-size:22px}.card span{color:#666;font-size:13px}"
    "section{background:#fff;border-radius:8px;padding:16px 18px;margin-bottom:18px;"
    "box-shadow:0 1px 3px rgba(0,0,0,.12)}"
    "svg{width:100%;height:auto;display:block}"
    ".grid{stroke:#e2e2e2}.axis{stroke:#555}.tick{font-size:12px;fill:#555}"
    ".label{font-size:13px;fill:#333}.value{font-size:11px;fill:#333}.none{font-size:16px;fill:#d64541}"
    ".legend{display:flex;gap:18px;flex-wrap:wrap;font-size:13px;color:#444;margin-top:6px}"
    ".legend span{display:flex;align-items:center;gap:6px}.legend svg{width:16px;height:16px;flex:none}"
    "table{border-collapse:collapse;width:100%;font-size:12px}"
    "th,td{padding:4px 5px;border-bottom:1px solid #e6e6e6;text-align:right;vertical-align:top}"
    "th{background:#f0eee9;font-weight:600}td{white-space:nowrap}"
    "th:last-child,td:last-child{text-align:left;white-space:normal}"
    "tr.never td{background:#fdeceb}"
    ".dot{display:inline-block;width:9px;height:9px;border-radius:50%;margin-right:6px}"
    ".note{color:#666;font-size:12px}.warn{color:#b3261e;font-weight:600}"
    ".replays{columns:3;font-size:13px}code{background:#f0eee9;padding:1px 4px;border-radius:3px}";

}  // namespace

std::string BalanceHtml::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string BalanceHtml::Page(const std::vector<RunResult>& runs, const BalanceReportInfo& info) {
    std::vector<LevelStats> stats = BalanceStats::PerLevel(runs);
    Axes axes;
    for (const LevelStats& l : stats) axes.levels.push_back(l.level);
    int passed = 0;
    for (const RunResult& r : runs) passed += r.passed ? 1 : 0;

    std::string levelsText = stats.empty() ? "no levels"
                             : stats.size() == 1
                                 ? Format("level %d", stats.front().level)
                                 : Format("levels %d&#8211;%d", stats.front().level, stats.back().level);
    std::string p =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Curlwood level balance</title><style>";
    p += kStyle;
    p += "</style></head><body><main><h1>Curlwood level balance</h1>";
    p += Format(
        "<p class=\"sub\">The bot played %s, %zu runs in all, each from the level's start with its own "
        "seed.</p>",
        levelsText.c_str(), runs.size());
    if (info.interrupted)
        p += Format("<p class=\"warn\">Stopped early: %zu of %d runs finished; the figures cover those.</p>",
                    runs.size(), info.plannedRuns);
    p += "<div class=\"cards\">";
    p += Format("<div class=\"card\"><b>%zu</b><span>runs</span></div>", runs.size());
    p += Format("<div class=\"card\"><b>%.0f%%</b><span>passed (%d)</span></div>",
                runs.empty() ? 0.0 : 100.0 * passed / static_cast<double>(runs.size()), passed);
    p += Format("<div class=\"card\"><b>%.0f s</b><span>game time simulated</span></div>", info.gameSeconds);
    p += Format("<div class=\"card\"><b>%.0f&#215;</b><span>real time, all %d workers</span></div>",
                info.speedTotal, info.jobs);
    p += Format("<div class=\"card\"><b>%.0f&#215;</b><span>real time per core</span></div>",
                info.speedPerCore);
    p += "</div>";

    std::vector<std::string> never;
    for (const LevelStats& l : stats)
        if (l.passed == 0) never.push_back(std::to_string(l.level));
    if (!never.empty()) {
        std::string list;
        for (const std::string& n : never) list += (list.empty() ? "" : ", ") + n;
        p += "<p class=\"warn\">Never passed by the bot: level" + std::string(never.size() > 1 ? "s " : " ") +
             list +
             ". Watch a replay: either no timing passes it (a design fault) or the bot cannot find it.</p>";
    }

    p += "<section><h2>Pass rate per level</h2>" + PassRateChart(stats, axes);
    p += Legend({{Format("<rect width=\"14\" height=\"14\" rx=\"2\" fill=\"%s\"/>", kGood), "80% or more"},
                 {Format("<rect width=\"14\" height=\"14\" rx=\"2\" fill=\"%s\"/>", kFair), "40% to 80%"},
                 {Format("<rect width=\"14\" height=\"14\" rx=\"2\" fill=\"%s\"/>", kPoor), "under 40%"}});
    p += "</section>";

    std::string whisker =
        "<line x1=\"7\" y1=\"0\" x2=\"7\" y2=\"14\" stroke=\"#555\"/>"
        "<line x1=\"3\" y1=\"1\" x2=\"11\" y2=\"1\" stroke=\"#555\"/>"
        "<line x1=\"3\" y1=\"13\" x2=\"11\" y2=\"13\" stroke=\"#555\"/>";
    std::string median = "<line x1=\"0\" y1=\"7\" x2=\"14\" y2=\"7\" stroke=\"#222\" stroke-width=\"2\"/>";
    std::string cross =
        "<text x=\"7\" y=\"12\" font-size=\"14\" fill=\"#d64541\" text-anchor=\"middle\">&#215;</text>";
    p += "<section><h2>Time to pass per level</h2>" + SpreadChart(stats, axes, &LevelStats::timeToPass, kTime,
                                                                  "Game seconds to pass",
                                                                  "Time to pass per level", "never passed");
    p += Legend({{Box(kTime), "middle half of the passes (quartiles)"},
                 {median, "median"},
                 {whisker, "fastest and slowest pass"},
                 {cross, "never passed"}});
    p += "</section>";

    p += "<section><h2>Seconds from a full bar to the level's end</h2>" +
         SpreadChart(stats, axes, &LevelStats::fullBarToEnd, kTime, "Game seconds from a full bar to the pass",
                     "Seconds from a full bar to the level's end", "no bar seen full");
    p += Legend({{Box(kTime), "middle half of the passes (quartiles)"},
                 {median, "median"},
                 {whisker, "shortest and longest wait"},
                 {cross, "no pass with the bar seen full"}});
    p += "<p class=\"note\">From the frame the progress bar is first drawn full to the level-passed event: "
         "the end coming into reach, paring the end stick, the throw and the bonus boxes.</p></section>";

    p += "<section><h2>Score per level</h2>" +
         SpreadChart(stats, axes, &LevelStats::score, kScore, "Score", "Score per level", "no runs");
    p += Legend({{Box(kScore), "middle half of the runs (quartiles)"},
                 {median, "median"},
                 {whisker, "lowest and highest score"}});
    p += "<p class=\"note\">Scores of every run, failed ones included (a failed run keeps what it scored "
         "before the "
         "end).</p></section>";

    p += "<section><h2>Figures per level</h2>" + Table(stats) + "</section>";
    p += "<section><h2>Replays of failed runs</h2>" + Replays(runs, info.replayFolder) + "</section>";
    p += Format(
        "<p class=\"note\">%.0f s of game time in %.1f s of wall time, %d worker processes; "
        "%.0f&#215; real time per processor second of a worker. Table: balance.csv.</p>",
        info.gameSeconds, info.wallSeconds, info.jobs, info.speedPerCpu);
    p += "</main></body></html>\n";
    return p;
}

bool BalanceHtml::Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                        const BalanceReportInfo& info, std::string& error) {
    return TextFile::Replace(path, Page(runs, info), error);
}

}  // namespace balance
