/*
 * Builds one HTML page from run results, with its styles and SVG charts inline, and writes it to
 * disk. Page groups the runs into one part per variant, or a single part without sweeps, gives
 * each part its axes, and then appends the sections in reading order. The chart functions take a
 * part's stats and axes and return markup; they pair the two by index, so both must list the same
 * levels in the same order. Plain text such as causes and labels passes through Escape as it
 * enters the markup, while strings that are already markup must not be escaped again.
 */
#include "app/balance/BalanceHtml.h"

#include "app/balance/BalanceStats.h"
#include "app/balance/Targets.h"
#include "app/balance/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace balance {

namespace {

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this place on a definition.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer of 512 bytes. A result holds at most 511 characters and vsnprintf
// cuts off the rest, closing tags included, so text of open length belongs outside the call,
// joined with +.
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
// Margins around the plot: the left one holds the tick numbers and the turned axis label, the
// bottom one the level numbers and the word Level. At full size they leave a plot of 870 by 244
// units.
constexpr double kLeft = 70, kRight = 20, kTop = 20, kBottom = 56;

// The first three grade pass rates in RateColour; kTime and kScore tint the spread charts. The
// legends use the same constants, so a colour changed here changes in chart and key together.
const char* kGood = "#2f9e60";
const char* kFair = "#e3a21a";
const char* kPoor = "#d64541";
const char* kTime = "#3b7dd8";
const char* kScore = "#8a56c2";

/// A round step for about `count` ticks up to `top`.
double NiceStep(double top, int count) {
    // Without this a chart with no data would take the logarithm of zero.
    if (top <= 0) return 1;
    double raw = top / count;
    // p is the power of ten at or below raw, and the step is the first listed multiple of it that
    // is not smaller than raw. For a top of 52.5 and 5 ticks, raw is 10.5, p is 10 and the step
    // becomes 20.
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    // Reached only if rounding in the logarithm leaves raw slightly above 10 * p.
    return 10 * p;
}

// Shortens a value for ticks and tooltips: 250000 becomes 250k, 40 stays 40 and 12.34 becomes
// 12.3. The small tolerance lets a whole number with a rounding error print without a decimal.
std::string Number(double v) {
    if (std::fabs(v) >= 100000) return Format("%.0fk", v / 1000);
    if (std::fabs(v - std::round(v)) < 1e-9) return Format("%.0f", v);
    return Format("%.1f", v);
}

// Maps level positions and values to SVG units. X takes an index into levels, not a level number,
// and gives the middle of that level's band. With 30 levels at full width a band is 29 units, so
// X(0) is 84.5.
struct Axes {
    std::vector<int> levels;
    double top = 1;  ///< value at the top of the plot
    double width = kWidth, height = kHeight;  ///< smaller for the side-by-side charts of a sweep
    double PlotW() const { return width - kLeft - kRight; }
    double PlotH() const { return height - kTop - kBottom; }
    // Counts at least one level, so an empty chart does not divide by zero.
    double Band() const { return PlotW() / static_cast<double>(std::max<size_t>(1, levels.size())); }
    double X(size_t i) const { return kLeft + Band() * (static_cast<double>(i) + 0.5); }
    // SVG y grows downwards, so the value's height is subtracted from the bottom edge. The clamp
    // holds values outside 0 to top on the edge of the plot. top must not be zero.
    double Y(double v) const { return kTop + PlotH() - PlotH() * std::clamp(v / top, 0.0, 1.0); }
};

/// Frame, grid, ticks and labels of a chart with levels along x.
std::string Frame(const Axes& a, double step, const std::string& yLabel, bool percent) {
    std::string s;
    // The small allowance keeps the top grid line when repeated adding of step leaves v slightly
    // above a.top.
    for (double v = 0; v <= a.top + step * 1e-6; v += step) {
        double y = a.Y(v);
        s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>", kLeft, y,
                    kLeft + a.PlotW(), y);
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
        // The last level is labelled whatever the interval. With 80 levels at full width a band is
        // 10.875 units and every is 3, so indexes 0, 3, 6 up to 78 get a number, and 79 as the
        // last one.
        if (i % every != 0 && i + 1 != a.levels.size()) continue;
        s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"tick\" text-anchor=\"middle\">%d</text>", a.X(i),
                    kTop + a.PlotH() + 18, a.levels[i]);
    }
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"axis\"/>", kLeft,
                kTop + a.PlotH(), kLeft + a.PlotW(), kTop + a.PlotH());
    s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"axis\"/>", kLeft, kTop, kLeft,
                kTop + a.PlotH());
    s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"label\" text-anchor=\"middle\">Level</text>",
                kLeft + a.PlotW() / 2, a.height - 10);
    // yLabel goes in unescaped, so callers must pass text that is valid as markup.
    s += Format(
        "<text class=\"label\" text-anchor=\"middle\" transform=\"translate(18 %.1f) rotate(-90)\">%s</text>",
        kTop + a.PlotH() / 2, yLabel.c_str());
    return s;
}

// body is finished markup and goes in as it is, while title is plain text and is escaped here. The
// viewBox lets the stylesheet scale the drawing without changing any coordinate.
std::string Svg(const Axes& a, const std::string& title, const std::string& body) {
    return Format("<svg viewBox=\"0 0 %.0f %.0f\" role=\"img\" xmlns=\"http://www.w3.org/2000/svg\">",
                  a.width, a.height) +
           "<title>" + BalanceHtml::Escape(title) + "</title>" + body + "</svg>";
}

struct LegendItem {
    std::string swatch;  ///< an SVG shape at (0,0)-(14,14)
    std::string text;
};

// Only text is escaped; swatch is inserted as markup. The small viewBox maps the 14 units of a
// swatch to the 16 pixels it is shown at.
std::string Legend(const std::vector<LegendItem>& items) {
    std::string s = "<div class=\"legend\">";
    for (const LegendItem& item : items)
        s += "<span><svg width=\"16\" height=\"16\" viewBox=\"0 0 14 14\">" + item.swatch + "</svg>" +
             BalanceHtml::Escape(item.text) + "</span>";
    return s + "</div>";
}

// Uses the same fill opacity and outline as the boxes in SpreadChart, so the key looks like the
// chart.
std::string Box(const char* colour) {
    return Format(
        "<rect x=\"1\" y=\"3\" width=\"12\" height=\"8\" fill=\"%s\" fill-opacity=\"0.35\" "
        "stroke=\"%s\"/>",
        colour, colour);
}

// Each limit belongs to the better colour: exactly 0.8 is good and exactly 0.4 is fair. The legend
// under the pass rate charts spells these limits out in words and must change with them.
const char* RateColour(double rate) {
    return rate >= 0.8 ? kGood : rate >= 0.4 ? kFair : kPoor;
}

const char* kTarget = "#111";

/// A short dashed mark across a level's band at value `v` (a target).
std::string TargetMark(const Axes& a, size_t i, double v, const std::string& tip) {
    // At least 6 units long in total, so the mark stays visible when many levels make the bands
    // thin.
    double half = std::max(3.0, a.Band() * 0.45);
    return Format(
        "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"2\" "
        "stroke-dasharray=\"4 2\"><title>%s</title></line>",
        a.X(i) - half, a.Y(v), a.X(i) + half, a.Y(v), kTarget, BalanceHtml::Escape(tip).c_str());
}

// Draws one bar per level on a fixed scale from 0 to 1, so pass rates compare directly between
// charts. base is copied because its top is replaced. stats[i] is drawn at X(i), so stats must
// follow the order of base.levels.
std::string PassRateChart(const std::vector<LevelStats>& stats, const Axes& base, const Targets* targets,
                          const std::string& title) {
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
            a.X(i) - w / 2, y, w, kTop + a.PlotH() - y, RateColour(rate), stats[i].level, stats[i].passed,
            stats[i].runs);
        // Percentages are written above the bars only where the bands leave room: up to 27 levels
        // at full width, up to 12 in the narrower charts of a sweep.
        if (a.Band() >= 32)
            s += Format("<text x=\"%.1f\" y=\"%.1f\" class=\"value\" text-anchor=\"middle\">%.0f%%</text>",
                        a.X(i), y - 5, rate * 100);
        // Targets may be missing altogether or just for this level; either way no mark is drawn.
        if (const LevelTarget* t = targets ? targets->For(stats[i].level) : nullptr)
            s += TargetMark(
                a, i, t->minPassRate,
                Format("Level %d: at least %.0f%% should pass", stats[i].level, t->minPassRate * 100));
    }
    return Svg(a, title, s);
}

/// Box plots along the levels: whiskers min to max, box q1 to q3, a line at the median.
std::string SpreadChart(const std::vector<LevelStats>& stats, const Axes& base,
                        const Spread LevelStats::*field, const char* colour, const std::string& yLabel,
                        const std::string& title, const std::string& missing, double sharedTop = 0,
                        const Targets* targets = nullptr) {
    // field picks which Spread of LevelStats to draw, so one function serves the times, the waits
    // and the scores. sharedTop sets the least height of the scale; larger values in stats still
    // raise it.
    Axes a = base;
    double top = sharedTop;
    for (const LevelStats& l : stats) top = std::max(top, (l.*field).max);
    double step = NiceStep(top > 0 ? top * 1.05 : 1, 5);
    // Rounds the top up to a whole step after adding 5% headroom. A maximum of 50 gives 52.5, a
    // step of 20 and a top of 60, so the highest grid line lies on the plot's edge. Taking at
    // least one step keeps top above zero when there is no data.
    a.top = std::max(step, std::ceil(top * 1.05 / step) * step);
    std::string s = Frame(a, step, yLabel, false);
    double w = std::max(3.0, a.Band() * 0.55);
    for (size_t i = 0; i < stats.size(); ++i) {
        const Spread& sp = stats[i].*field;
        double x = a.X(i);
        // With no values, a cross near the axis takes the place of the box and carries the missing
        // text as its tooltip, so that an absent result does not look like a value of zero.
        if (sp.count == 0) {
            s += Format(
                "<text x=\"%.1f\" y=\"%.1f\" class=\"none\" text-anchor=\"middle\">&#215;<title>Level %d: "
                "%s</title></text>",
                x, kTop + a.PlotH() - 6, stats[i].level, BalanceHtml::Escape(missing).c_str());
            continue;
        }
        std::string tip = Format("Level %d (%d runs): min %s, quartiles %s / %s / %s, max %s", stats[i].level,
                                 sp.count, Number(sp.min).c_str(), Number(sp.q1).c_str(),
                                 Number(sp.median).c_str(), Number(sp.q3).c_str(), Number(sp.max).c_str());
        // The group makes one tooltip cover whiskers, box and median. SVG paints in document
        // order, so the box follows the whisker line and the median follows the box, which keeps
        // it visible on top.
        s += "<g><title>" + BalanceHtml::Escape(tip) + "</title>";
        s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>", x, a.Y(sp.max),
                    x, a.Y(sp.min), colour);
        // Caps at both ends of the whisker, half as wide as the box.
        for (double v : {sp.min, sp.max})
            s += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>", x - w / 4,
                        a.Y(v), x + w / 4, a.Y(v), colour);
        double boxTop = a.Y(sp.q3), boxBottom = a.Y(sp.q1);
        // boxTop is the smaller y because q3 is the higher value. A height of at least 1 keeps the
        // box visible when q1 and q3 are equal.
        s += Format(
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" fill-opacity=\"0.35\" "
            "stroke=\"%s\"/>",
            x - w / 2, boxTop, w, std::max(1.0, boxBottom - boxTop), colour, colour);
        s += Format(
            "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#222\" stroke-width=\"2\"/>",
            x - w / 2, a.Y(sp.median), x + w / 2, a.Y(sp.median));
        s += "</g>";
    }
    // Targets get a second pass after all the boxes, so that no box is painted over a mark.
    for (size_t i = 0; i < stats.size() && targets; ++i)
        if (const LevelTarget* t = targets->For(stats[i].level))
            s += TargetMark(a, i, t->medianTime,
                            Format("Level %d: target median %.1f s", stats[i].level, t->medianTime));
    return Svg(a, title, s);
}

// Joins each cause with its count, separated by commas. The result is markup: the causes are
// escaped here and the dash for an empty list is an entity, so the caller must not escape it
// again.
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

// Header cells and row cells are written separately and must agree in order and number. The target
// column is added to both under the same condition.
std::string Table(const std::vector<LevelStats>& stats, const Targets* targets) {
    std::string s =
        "<table><thead><tr><th>Level</th><th>Runs</th><th>Passed</th><th>Pass rate</th>"
        "<th>Time to pass (s)<br><small>min / median / max</small></th><th>Quartiles (s)</th>"
        "<th>Full bar to end (s)<br><small>median / max</small></th>"
        "<th>Score<br><small>median / max</small></th><th>Coins</th><th>Rolls</th><th>Blocks</th>"
        "<th>Breaks</th><th>Revives</th>";
    if (targets) s += "<th>Target<br><small>median / pass rate</small></th>";
    s += "<th>Failures</th></tr></thead><tbody>";
    for (const LevelStats& l : stats) {
        const Spread& t = l.timeToPass;
        std::string time =
            t.count ? Cell(t.min) + " / " + Cell(t.median) + " / " + Cell(t.max) : "never passed";
        std::string quart = t.count ? Cell(t.q1) + " &#8211; " + Cell(t.q3) : "&#8211;";
        TargetCheck check = targets ? targets->Check(l) : TargetCheck{};
        // Never passed wins over off target, so a level without a single pass keeps its own row
        // colour even when its check is off as well.
        const char* rowClass = l.passed == 0 ? " class=\"never\"" : check.Off() ? " class=\"off\"" : "";
        s += Format("<tr%s><td>%d</td><td>%d</td><td>%d</td>", rowClass, l.level, l.runs, l.passed);
        s += Format("<td><span class=\"dot\" style=\"background:%s\"></span>%.0f%%</td>",
                    RateColour(l.PassRate()), l.PassRate() * 100);
        s += "<td>" + time + "</td><td>" + quart + "</td>";
        const Spread& f = l.fullBarToEnd;
        s += "<td>" + (f.count ? Cell(f.median) + " / " + Cell(f.max) : std::string("&#8211;")) + "</td>";
        s += "<td>" + Cell(l.score.median, 0) + " / " + Cell(l.score.max, 0) + "</td>";
        s += "<td>" + Cell(l.coinsMean) + "</td><td>" + Cell(l.rollsMean) + "</td><td>" + Cell(l.blocksMean) +
             "</td><td>" + Cell(l.breaksMean, 2) + "</td><td>" + std::to_string(l.revives) + "</td>";
        if (targets) {
            const LevelTarget* target = targets->For(l.level);
            // A level without a target still gets a cell with a dash; leaving it out would move
            // the failures under the wrong heading.
            if (!target)
                s += "<td>&#8211;</td>";
            else
                s += "<td>" + Cell(target->medianTime) + " s / " + Cell(target->minPassRate * 100, 0) + "%" +
                     (check.Off() ? "<br><span class=\"offtext\">" +
                                        BalanceHtml::Escape(check.Text(*target, l)) + "</span>"
                                  : std::string("<br><small>on target</small>")) +
                     "</td>";
        }
        s += "<td>" + Causes(l) + "</td></tr>";
    }
    return s +
           "</tbody></table><p class=\"note\">Coins, rolls, blocks and breaks are means per run; revives are "
           "counted over all runs of the level.</p>";
}

// Lists the failed runs in the order given, each with its cause and, in a sweep, the options
// needed to play it again. failed points into runs instead of copying the results.
std::string Replays(const std::vector<RunResult>& runs, const BalanceReportInfo& info) {
    const std::string& folder = info.replayFolder;
    std::vector<const RunResult*> failed;
    for (const RunResult& r : runs)
        if (!r.passed) failed.push_back(&r);
    if (failed.empty()) return "<p>Every run passed: no replays kept.</p>";
    std::string s = Format(
        "<p>%zu failed runs. Watch one with <code>curlwood --replay %s/level&lt;N&gt;-seed&lt;S&gt;.txt"
        "</code> (crashed and hung runs may have none)%s.</p><ul class=\"replays\">",
        failed.size(), BalanceHtml::Escape(folder).c_str(),
        info.sweeps.empty()
            ? ""
            : "; a sweep's replay plays again with the same <code>--set</code> options, named "
              "beside it");
    size_t shown = 0;
    for (const RunResult* r : failed) {
        // At most 300 runs are listed. With 450 failures the 301st turn of the loop writes a line
        // about 150 more and stops, while the paragraph above still gives the full count.
        if (++shown > 300) {
            s += Format("<li>&#8230; and %zu more (see balance.csv)</li>", failed.size() - 300);
            break;
        }
        std::string name = RunResult::FileName(r->level, r->seed, r->variant) + ".txt";
        std::string sets;
        // Variant numbers count from 1. For 0 or a number past the end sets stays empty, and with
        // it the hint, instead of an element outside the list being read.
        if (r->variant > 0 && static_cast<size_t>(r->variant) <= info.variants.size())
            for (const std::string& set :
                 info.variants[static_cast<size_t>(r->variant - 1)].Sets(info.sweeps))
                sets += " --set " + set;
        std::string hint = sets.empty() ? "" : " <small>" + BalanceHtml::Escape(sets) + "</small>";
        // The link joins folder and file name, so a relative folder resolves from the place of the
        // page. A run without a kept replay shows its level and seed as plain text instead, which
        // avoids a dead link.
        if (r->replayKept)
            s += "<li><a href=\"" + BalanceHtml::Escape(folder + "/" + name) + "\">" + name + "</a> " +
                 BalanceHtml::Escape(r->cause) + hint + "</li>";
        else
            s += Format("<li>level %d seed %u ", r->level, r->seed) + BalanceHtml::Escape(r->cause) + hint +
                 " <small>(no replay)</small></li>";
    }
    return s + "</ul>";
}

// Styles for the whole page, inline SVG included. The class names are shared with the functions
// that write the markup: renaming one, such as never, off, grid or multiples, needs the same
// change there. Charts stretch to their column through the svg rule, while the more specific
// .legend svg rule holds the swatches at 16 pixels.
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
    ".replays{columns:3;font-size:13px}code{background:#f0eee9;padding:1px 4px;border-radius:3px}"
    "tr.off td{background:#fff4dc}.offtext{color:#b3261e;font-size:11px;white-space:normal}"
    ".multiples{display:grid;grid-template-columns:repeat(auto-fit,minmax(330px,1fr));gap:10px}"
    ".multiples figure{margin:0}.multiples figcaption{font-weight:600;font-size:14px;text-align:center}"
    "main.wide{max-width:1500px}.offlist li{margin:2px 0}details{margin:6px "
    "0}summary{cursor:pointer;font-weight:600}";

}  // namespace

// Replaces the five characters that have a meaning in HTML, both quotes included, so the result
// fits in text as well as in attribute values. Text must pass through just once: a second pass
// would escape the ampersands of the entities written by the first. Other bytes, those of UTF-8
// text included, are copied unchanged.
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

namespace {

/// The runs of one variant (all of them in a report without sweeps).
std::vector<RunResult> RunsOf(const std::vector<RunResult>& runs, int variant) {
    std::vector<RunResult> out;
    for (const RunResult& r : runs)
        if (r.variant == variant) out.push_back(r);
    return out;
}

// One part of the report with all that its charts need. stats and axes.levels run in parallel, and
// Page fills both before it draws a chart. An empty label makes titles and warnings leave out the
// variant.
struct VariantStats {
    std::string label;  ///< "moveSpeed=4"; empty without sweeps
    std::vector<LevelStats> stats;
    Axes axes;
};

}  // namespace

// Prepares the parts and the shared scales first, then appends to p from top to bottom. The
// sections read those prepared values, so a change to parts belongs before the first output.
std::string BalanceHtml::Page(const std::vector<RunResult>& runs, const BalanceReportInfo& info) {
    const bool swept = !info.sweeps.empty();
    std::vector<VariantStats> parts;
    if (!swept) {
        parts.push_back({"", BalanceStats::PerLevel(runs), {}});
    } else {
        // Runs are matched by v.index. A run whose variant is not among info.variants lands in no
        // part, though the totals on the cards still count it.
        for (const Variant& v : info.variants)
            parts.push_back({v.Label(info.sweeps), BalanceStats::PerLevel(RunsOf(runs, v.index)), {}});
    }
    // Side by side, every variant on the same levels and the same scale, so the eye compares bars, not axes.
    std::vector<int> levels;
    // Collects each level once over the runs of all variants. Sorting makes the charts run upwards
    // and lets the first and last element give the range named in the introduction.
    for (const RunResult& r : runs)
        if (std::find(levels.begin(), levels.end(), r.level) == levels.end()) levels.push_back(r.level);
    std::sort(levels.begin(), levels.end());
    for (VariantStats& part : parts) {
        if (!swept) {
            // Taking the levels from the stats themselves keeps both lists in the same order,
            // which drawing stats[i] at X(i) relies on.
            for (const LevelStats& l : part.stats) part.axes.levels.push_back(l.level);
            continue;
        }
        // A level that no run of this variant reached still gets its place, empty.
        std::vector<LevelStats> full;
        for (int level : levels) {
            auto it = std::find_if(part.stats.begin(), part.stats.end(),
                                   [level](const LevelStats& l) { return l.level == level; });
            // The placeholder has only its level set; warnings, target checks and tables pass over
            // it by testing runs. it points into part.stats, so the new list is built apart and
            // moved in once it is complete.
            LevelStats l;
            l.level = level;
            full.push_back(it == part.stats.end() ? l : *it);
        }
        part.stats = std::move(full);
        part.axes.levels = levels;
        // Half the default width; the margins stay the same and leave a plot of 390 by 224 units.
        part.axes.width = 480;
        part.axes.height = 300;
    }
    // The highest values over all variants. Passed as sharedTop, they make equal heights mean
    // equal values across the charts of a sweep.
    double timeTop = 0, scoreTop = 0;
    for (const VariantStats& part : parts)
        for (const LevelStats& l : part.stats) {
            timeTop = std::max(timeTop, l.timeToPass.max);
            scoreTop = std::max(scoreTop, l.score.max);
        }
    // Target medians count towards the shared scale too. Otherwise the clamp in Y would pin a
    // target above all measured times to the top edge, where its height would be misleading.
    if (info.targets)
        for (int level : levels)
            if (const LevelTarget* t = info.targets->For(level)) timeTop = std::max(timeTop, t->medianTime);
    int passed = 0;
    for (const RunResult& r : runs) passed += r.passed ? 1 : 0;

    // This text is already markup, since the dash is an entity, and goes into the page unescaped.
    // Only the ends are named: levels 2, 5 and 9 read as 2 to 9.
    std::string levelsText = levels.empty() ? "no levels"
                             : levels.size() == 1
                                 ? Format("level %d", levels.front())
                                 : Format("levels %d&#8211;%d", levels.front(), levels.back());
    std::string p =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Curlwood level balance</title><style>";
    p += kStyle;
    p += std::string("</style></head><body><main") + (swept ? " class=\"wide\"" : "") +
         "><h1>Curlwood level balance</h1>";
    if (!swept) {
        p += Format(
            "<p class=\"sub\">The bot played %s, %zu runs in all, each from the level's start with its own "
            "seed.</p>",
            levelsText.c_str(), runs.size());
    } else {
        // Builds a description in the form "moveSpeed = 3, 4 crossed with" the next field and its
        // values. Names and values are escaped here because the paragraph below inserts fields as
        // markup.
        std::string fields;
        for (const Sweep& sw : info.sweeps) {
            std::string values;
            for (const std::string& v : sw.values) values += (values.empty() ? "" : ", ") + v;
            fields += (fields.empty() ? "" : " crossed with ") + std::string("<code>") + Escape(sw.field) +
                      "</code> = " + Escape(values);
        }
        p += Format(
            "<p class=\"sub\">The bot played %s, %zu runs in all, under %zu variants: %s. Every variant "
            "plays the same seeds, so runs of one level and seed differ only by the swept values.</p>",
            levelsText.c_str(), runs.size(), info.variants.size(), fields.c_str());
    }
    if (info.interrupted)
        p += Format("<p class=\"warn\">Stopped early: %zu of %d runs finished; the figures cover those.</p>",
                    runs.size(), info.plannedRuns);
    p += "<div class=\"cards\">";
    p += Format("<div class=\"card\"><b>%zu</b><span>runs</span></div>", runs.size());
    // Without runs the card shows 0% instead of dividing by zero. Multiplying by 100.0 makes the
    // arithmetic floating-point: 45 passes in 60 runs give 75%.
    p += Format("<div class=\"card\"><b>%.0f%%</b><span>passed (%d)</span></div>",
                runs.empty() ? 0.0 : 100.0 * passed / static_cast<double>(runs.size()), passed);
    p += Format("<div class=\"card\"><b>%.0f s</b><span>game time simulated</span></div>", info.gameSeconds);
    p += Format("<div class=\"card\"><b>%.0f&#215;</b><span>real time, all %d workers</span></div>",
                info.speedTotal, info.jobs);
    p += Format("<div class=\"card\"><b>%.0f&#215;</b><span>real time per core</span></div>",
                info.speedPerCore);
    p += "</div>";

    // Writes at most one warning per part. Testing runs keeps out the placeholder levels, which
    // were not played at all rather than played and never passed.
    for (const VariantStats& part : parts) {
        std::vector<std::string> never;
        for (const LevelStats& l : part.stats)
            if (l.runs > 0 && l.passed == 0) never.push_back(std::to_string(l.level));
        if (never.empty()) continue;
        std::string list;
        for (const std::string& n : never) list += (list.empty() ? "" : ", ") + n;
        p += "<p class=\"warn\">Never passed by the bot" +
             (part.label.empty() ? "" : " with " + Escape(part.label)) + ": level" +
             std::string(never.size() > 1 ? "s " : " ") + list +
             ". Watch a replay: either no timing passes it (a design fault) or the bot cannot find it.</p>";
    }

    if (info.targets) {
        std::string off;
        int offCount = 0, checked = 0;
        for (const VariantStats& part : parts)
            for (const LevelStats& l : part.stats) {
                const LevelTarget* t = info.targets->For(l.level);
                // Only levels with both a target and runs enter checked. With 10 such levels in
                // each of 2 variants it reaches 20, which is why the sentence below explains the
                // counting in a sweep.
                if (!t || l.runs == 0) continue;
                ++checked;
                TargetCheck c = info.targets->Check(l);
                if (!c.Off()) continue;
                ++offCount;
                off += Format("<li><b>Level %d</b>", l.level) +
                       (part.label.empty() ? "" : " (" + Escape(part.label) + ")") + ": " +
                       Escape(c.Text(*t, l)) + "</li>";
            }
        p += "<section><h2>Difficulty targets</h2>";
        std::string counted =
            swept ? Format(" (each level counted once per variant, %zu variants)", parts.size()) : "";
        // The percentage comes from Targets::kTimeTolerance, so the sentence follows a change of
        // that constant.
        p += Format(
            "<p>%d of %d levels%s are off their target (a median time to pass more than %.0f%% from the "
            "target "
            "either way, or a pass rate under the minimum). Dashed marks on the charts show the targets.</p>",
            offCount, checked, counted.c_str(), Targets::kTimeTolerance * 100);
        if (!off.empty()) p += "<ul class=\"offlist\">" + off + "</ul>";
        p += "</section>";
    }

    // Opens a section and leaves it open, so that the caller can add legends and notes before
    // closing it. draw returns the SVG for one part. Without sweeps there is exactly one part,
    // drawn across the column; with sweeps each part becomes a captioned figure in a grid.
    auto charts = [&](const std::string& heading, auto draw) {
        std::string s = "<section><h2>" + heading + "</h2>";
        if (!swept) return s + draw(parts.front());
        s += "<div class=\"multiples\">";
        for (const VariantStats& part : parts)
            s += "<figure><figcaption>" + Escape(part.label) + "</figcaption>" + draw(part) + "</figure>";
        return s + "</div>";
    };

    p += charts("Pass rate per level", [&](const VariantStats& v) {
        return PassRateChart(v.stats, v.axes, info.targets,
                             v.label.empty() ? "Pass rate per level" : "Pass rate per level, " + v.label);
    });
    p += Legend({{Format("<rect width=\"14\" height=\"14\" rx=\"2\" fill=\"%s\"/>", kGood), "80% or more"},
                 {Format("<rect width=\"14\" height=\"14\" rx=\"2\" fill=\"%s\"/>", kFair), "40% to 80%"},
                 {Format("<rect width=\"14\" height=\"14\" rx=\"2\" fill=\"%s\"/>", kPoor), "under 40%"}});
    // Repeats the colour, width and dashes of TargetMark. The legend of the times uses it again.
    std::string dashed = Format(
        "<line x1=\"0\" y1=\"7\" x2=\"14\" y2=\"7\" stroke=\"%s\" stroke-width=\"2\" stroke-dasharray=\"4 "
        "2\"/>",
        kTarget);
    if (info.targets) p += Legend({{dashed, "target (minimum pass rate)"}});
    p += "</section>";

    // Swatches shared by the legends of the spread charts. They are drawn by hand in the 14 unit
    // box, so a new look in SpreadChart needs a matching change here.
    std::string whisker =
        "<line x1=\"7\" y1=\"0\" x2=\"7\" y2=\"14\" stroke=\"#555\"/>"
        "<line x1=\"3\" y1=\"1\" x2=\"11\" y2=\"1\" stroke=\"#555\"/>"
        "<line x1=\"3\" y1=\"13\" x2=\"11\" y2=\"13\" stroke=\"#555\"/>";
    std::string median = "<line x1=\"0\" y1=\"7\" x2=\"14\" y2=\"7\" stroke=\"#222\" stroke-width=\"2\"/>";
    std::string cross =
        "<text x=\"7\" y=\"12\" font-size=\"14\" fill=\"#d64541\" text-anchor=\"middle\">&#215;</text>";
    p += charts("Time to pass per level", [&](const VariantStats& v) {
        // timeTop is passed only in a sweep; the 0 lets a single chart take its scale from its own
        // times.
        return SpreadChart(v.stats, v.axes, &LevelStats::timeToPass, kTime, "Game seconds to pass",
                           v.label.empty() ? "Time to pass per level" : "Time to pass per level, " + v.label,
                           "never passed", swept ? timeTop : 0, info.targets);
    });
    // Held in a vector so that the target entry can be added only when there are targets.
    std::vector<LegendItem> timeLegend = {{Box(kTime), "middle half of the passes (quartiles)"},
                                          {median, "median"},
                                          {whisker, "fastest and slowest pass"},
                                          {cross, "never passed"}};
    if (info.targets) timeLegend.push_back({dashed, "target median"});
    p += Legend(timeLegend);
    p += "</section>";

    // A cross means something else here than in the chart above: a level may have passes and still
    // none with the bar seen full, hence the different missing text.
    p += charts("Seconds from a full bar to the level's end", [&](const VariantStats& v) {
        const std::string title = "Seconds from a full bar to the level's end";
        return SpreadChart(v.stats, v.axes, &LevelStats::fullBarToEnd, kTime,
                           "Game seconds from a full bar to the pass",
                           v.label.empty() ? title : title + ", " + v.label, "no bar seen full");
    });
    p += Legend({{Box(kTime), "middle half of the passes (quartiles)"},
                 {median, "median"},
                 {whisker, "shortest and longest wait"},
                 {cross, "no pass with the bar seen full"}});
    p += "<p class=\"note\">From the frame the progress bar is first drawn full to the level-passed event: "
         "the end coming into reach, paring the end stick, the throw and the bonus boxes.</p></section>";

    p += charts("Score per level", [&](const VariantStats& v) {
        return SpreadChart(v.stats, v.axes, &LevelStats::score, kScore, "Score",
                           v.label.empty() ? "Score per level" : "Score per level, " + v.label, "no runs",
                           swept ? scoreTop : 0);
    });
    p += Legend({{Box(kScore), "middle half of the runs (quartiles)"},
                 {median, "median"},
                 {whisker, "lowest and highest score"}});
    p += "<p class=\"note\">Scores of every run, failed ones included (a failed run keeps what it scored "
         "before the "
         "end).</p></section>";

    p += "<section><h2>Figures per level</h2>";
    if (!swept) {
        p += Table(parts.front().stats, info.targets);
    } else {
        for (const VariantStats& part : parts) {
            // Placeholder levels are left out here. Having no passes, they would be shown as never
            // passed although they were not played. The charts keep them so that positions line up
            // between variants.
            std::vector<LevelStats> played;
            for (const LevelStats& l : part.stats)
                if (l.runs > 0) played.push_back(l);
            p += "<details open><summary>" + Escape(part.label) + "</summary>" + Table(played, info.targets) +
                 "</details>";
        }
    }
    p += "</section>";
    // Replays gets the whole list of runs, not the parts, so the failures of all variants share
    // one list and its limit of 300.
    p += "<section><h2>Replays of failed runs</h2>" + Replays(runs, info) + "</section>";
    p += Format(
        "<p class=\"note\">%.0f s of game time in %.1f s of wall time, %d worker processes; "
        "%.0f&#215; real time per processor second of a worker. Table: balance.csv.</p>",
        info.gameSeconds, info.wallSeconds, info.jobs, info.speedPerCpu);
    p += "</main></body></html>\n";
    return p;
}

// The page is complete in memory before TextFile::Replace is called. Its result is returned
// unchanged, and error is handed on to it.
bool BalanceHtml::Write(const std::filesystem::path& path, const std::vector<RunResult>& runs,
                        const BalanceReportInfo& info, std::string& error) {
    return TextFile::Replace(path, Page(runs, info), error);
}

}  // namespace balance
