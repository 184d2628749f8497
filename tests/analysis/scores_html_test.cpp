// The scores page over scores built by hand: what it leads with, how it groups the check's warnings, what its
// chart draws in each case, and that whatever the user supplied comes out escaped and the page needs nothing
// from elsewhere.

#include "analysis/scores_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/encoding.h"

namespace tallyforge {
namespace {

// Counts matches that do not overlap, since each search resumes behind the whole of the last
// match: "aaa" holds "aa" once. The part must not be empty, or the position would never advance.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// Whatever lies between the first `from` and the next `to` after it.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    // The result begins with `from` itself and stops just before `to`, so a search in it can also
    // match the opening text. The search for `to` starts where `from` starts, so `from` must not
    // contain `to`.
    const std::size_t start = text.find(from);
    // A missing `from` gives an empty string, in which a test that a text is absent passes; pair
    // such a test with one that finds something.
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find(to, start);
    // Without a closing `to`, the rest of the text is returned.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Only the first svg element is seen, from its opening tag up to its closing one. The tests that
// take their counts from here rely on the page having a single chart.
std::string Chart(const std::string& page) {
    return Between(page, "<svg", "</svg>");
}

// Without a scale the item keeps its counts and its standardized score, but its estimate,
// zero-centred value and standard error are left as a new ItemScore has them. The standardized
// score is whatever the caller passes and is not worked out from the counts.
ItemScore Item(std::int32_t number, std::optional<double> scale, std::optional<double> standardized = 0.0) {
    ItemScore item;
    item.item = number;
    item.shown = 10;
    item.best = 4;
    item.worst = 3;
    item.standardized = standardized;
    item.probabilityScale = scale;
    if (scale) {
        // A simple rule that orders the estimates as the scales: 40 gives 3.0, 35 gives 2.5 and 25
        // gives 1.5.
        item.estimate = *scale / 10 - 1;
        item.zeroCentred = item.estimate;
        item.standardError = 0.2;
    }
    return item;
}

// Four items, item 4 without an estimate; a converged model with K = 3.
BestWorstScores FourItems() {
    BestWorstScores scores;
    scores.study.respondents = 12;
    scores.study.items = 4;
    scores.study.tasks = 96;
    // The three scales add up to 100. Item 4 has no scale but a standardized score of -1.0, so it
    // can still be drawn when the chart falls back to best minus worst.
    scores.items = {Item(1, 40.0), Item(2, 25.0), Item(3, 35.0), Item(4, std::nullopt, -1.0)};
    scores.model.converged = true;
    scores.model.tasks = 96;
    scores.model.reference = 3;
    scores.model.alternativesPerTask = 3;
    scores.notes = {u"Item 4 has no finite estimate: it was never picked best."};
    return scores;
}

ReportContext Files() {
    ReportContext context;
    context.designName = u"design.csv";
    context.respondentName = u"answers.csv";
    context.checked = true;
    return context;
}

// The study of FourItems in three segments, each with every item estimated.
BestWorstScores ThreeSegments() {
    // The overall scores stay those of FourItems, where item 4 has no estimate; only the segments
    // estimate it. A chart by segment therefore has 3 x 4 = 12 bars, where the overall one has 3.
    BestWorstScores scores = FourItems();
    // The second name holds markup and the third a letter outside ASCII, so headings and legend
    // are tested for escaping and encoding too.
    for (const char* name : {"North", "South <b>&", "Caf\u00e9"}) {
        SegmentScores segment;
        segment.segment = name;
        segment.respondents = 4;
        segment.items = {Item(1, 30.0), Item(2, 20.0), Item(3, 25.0), Item(4, 25.0)};
        // Each segment needs a model of its own marked as converged; the copy brings that flag
        // along.
        segment.model = scores.model;
        scores.segments.push_back(segment);
    }
    scores.segmentTest = SegmentTest{14.2, 6, 0.0275};
    return scores;
}

// The part of the page a reader meets first, up to the chart.
std::string Lead(const std::string& page) {
    // On a page without a chart this is the whole page.
    return page.substr(0, page.find("<svg"));
}

TEST(ScoresHtml, TheTitleIsTheHeadingEscaped) {
    struct Case {
        const char* title;
        std::string heading;
    };
    // The empty title stands for a user who gave none, and the page then uses its own heading.
    const Case cases[] = {
        {"", "Best\u2013worst scores"},
        {"Fruit <b>&\"juice\"", "Fruit &lt;b&gt;&amp;&quot;juice&quot;"},
        {"Caf\u00e9 \xff", "Caf\u00e9 \uFFFD"},  // a byte that is not UTF-8 cannot stand in a UTF-8 page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ReportContext context = Files();
        context.title = c.title;
        const std::string page = ScoresHtml(FourItems(), context);
        EXPECT_NE(page.find("<title>" + c.heading + "</title>"), std::string::npos);
        EXPECT_NE(page.find("<h1>" + c.heading + "</h1>"), std::string::npos);
        // ValidUtf8 replaces what is not UTF-8, so a page equal to its own result had nothing left
        // to replace, anywhere and not just in the title.
        EXPECT_EQ(ValidUtf8(page), page);
    }
}

TEST(ScoresHtml, TheFilesAreInTheFooter) {
    ReportContext context = Files();
    context.designName = u"d<1>.csv";
    context.respondentName = u"\u00e5 & b.csv";
    const std::string page = ScoresHtml(FourItems(), context);
    const std::string footer = Between(page, "<footer>", "</footer>");
    EXPECT_NE(footer.find("d&lt;1&gt;.csv"), std::string::npos);
    EXPECT_NE(footer.find("\u00e5 &amp; b.csv"), std::string::npos);
    // The name is looked for as it would be written, escaped; the raw form would be absent even if
    // the name did lead the page.
    EXPECT_EQ(Lead(page).find("d&lt;1&gt;.csv"), std::string::npos);
}

ReportContext WithWarnings(bool hint) {
    ReportContext context = Files();
    for (int line = 1; line <= 7; ++line) {
        context.checkWarnings.push_back({"position-out-of-range", "answers.csv:" + std::to_string(line) + ": odd"});
    }
    context.checkWarnings.push_back({"all-missing", "answers.csv:8: every answer <0>"});
    // Comes after a warning of the other kind, so grouping only neighbouring warnings would split
    // this kind in two.
    context.checkWarnings.push_back({"position-out-of-range", "answers.csv:9: odd"});
    // The totals are separate from the list and may exceed it: 120 were found of a kind of which 8
    // are kept.
    context.checkWarningTotals = {{"position-out-of-range", 120}, {"all-missing", 1}};
    if (hint) {
        context.checkHints.push_back("The answers look like item numbers.");
    }
    return context;
}

TEST(ScoresHtml, AHintLeadsAsABannerAndMarksTheChart) {
    const std::string page = ScoresHtml(FourItems(), WithWarnings(true));
    const std::size_t banner = page.find("class=\"banner\"");
    ASSERT_NE(banner, std::string::npos);
    EXPECT_LT(banner, page.find("The answers look like item numbers."));
    EXPECT_LT(page.find("The answers look like item numbers."), page.find("answers.csv:1: odd"));
    EXPECT_LT(banner, page.find("<svg"));
    EXPECT_LT(banner, page.find("<table"));
    // The chart is still drawn, but says that the reading it rests on is in doubt.
    EXPECT_NE(Chart(page).find("Read with a coding the check doubts"), std::string::npos);
    // Items 1, 2 and 3 have a scale and get a bar each; item 4 has none. With a hint each bar
    // carries the second class, without one none does.
    EXPECT_EQ(Occurrences(Chart(page), "class=\"bar doubted\""), 3u);

    const std::string withoutHint = ScoresHtml(FourItems(), WithWarnings(false));
    EXPECT_EQ(withoutHint.find("class=\"banner\""), std::string::npos);
    EXPECT_EQ(withoutHint.find("doubts"), std::string::npos);
    EXPECT_EQ(Occurrences(Chart(withoutHint), "class=\"bar\""), 3u);
}

TEST(ScoresHtml, WarningsAreGroupedByKindWithTheirCountsAndFiveLinesEach) {
    const std::string page = ScoresHtml(FourItems(), WithWarnings(false));
    // Every warning found counts, also those the check did not keep.
    EXPECT_NE(page.find("<code>position-out-of-range</code>: 120 warnings"), std::string::npos);
    // The closing angle bracket after the word rules out the plural for a single warning.
    EXPECT_NE(page.find("<code>all-missing</code>: 1 warning<"), std::string::npos);
    // 120 + 1 from the totals, not the 9 warnings in the list.
    EXPECT_NE(page.find("The check found 121 warnings of 2 kinds"), std::string::npos);
    const std::size_t details = page.find("<details>");
    ASSERT_NE(details, std::string::npos);
    // The full list must start folded, so that the page opens with the short one.
    EXPECT_EQ(page.find("<details open"), std::string::npos);
    const std::string outside = page.substr(0, details);
    const std::string inside = Between(page, "<details>", "</details>");
    EXPECT_EQ(Occurrences(outside, ": odd</li>"), 5u);
    EXPECT_EQ(outside.find("answers.csv:6: odd"), std::string::npos);
    EXPECT_NE(outside.find("answers.csv:8: every answer &lt;0&gt;"), std::string::npos);
    // The fold lists the kind in full, with the five already shown, and not just the three held
    // back.
    EXPECT_EQ(Occurrences(inside, ": odd</li>"), 8u);
    // 120 found less the 8 kept leaves 112 that cannot be listed.
    EXPECT_NE(inside.find("112 more position-out-of-range warnings not shown."), std::string::npos);

    // With no group cut short there is nothing more to list.
    ReportContext few = Files();
    // No totals are given here, and the count of 1 still has to appear.
    few.checkWarnings = {{"all-missing", "answers.csv:8: every answer 0"}};
    const std::string short_ = ScoresHtml(FourItems(), few);
    EXPECT_NE(short_.find("<code>all-missing</code>: 1 warning<"), std::string::npos);
    EXPECT_EQ(short_.find("<details"), std::string::npos);
}

TEST(ScoresHtml, TheChartDrawsWhatThereIs) {
    // Bars and whiskers are counted in the svg alone, while the texts are looked for in the whole
    // figure, which also takes in a caption beside the drawing.
    struct Case {
        const char* name;
        BestWorstScores scores;
        std::size_t bars;
        std::size_t whiskers;
        std::vector<std::string> contains;
        std::vector<std::string> lacks;
    };
    BestWorstScores withIntervals = FourItems();
    // Items 1 and 3 get an interval and item 2 does not, hence two whiskers on three bars.
    withIntervals.items[0].probabilityScaleCi95 = Interval{31.5, 48.5};
    withIntervals.items[2].probabilityScaleCi95 = Interval{28, 42};
    BestWorstScores noneConverged = FourItems();
    // Taking away scales and estimates leaves the standardized scores as the only thing to draw.
    for (ItemScore& item : noneConverged.items) {
        item.probabilityScale.reset();
        item.estimate.reset();
    }
    noneConverged.items[1].standardized = -0.5;
    // Item 4 would otherwise bring its -1.0 and a fourth bar. Without a score it must be marked as
    // never shown, which differs from having no estimate.
    noneConverged.items[3].standardized.reset();
    noneConverged.model.converged = false;
    const Case cases[] = {
        {"an item without an estimate is marked at the bottom",
         FourItems(),
         3,
         0,
         {"no estimate", "Probability-scaled score"},
         {"95% intervals", "No model converged"}},
        {"error bars where there are intervals", withIntervals, 3, 2, {"the whiskers are 95% intervals"}, {}},
        {"best minus worst over shown when no model converged",
         noneConverged,
         3,
         0,
         {"No model converged, so the chart shows best minus worst over shown", "never shown",
          "Best minus worst over shown (\u22121 to 1)", ">-1.0<", "class=\"zero\""},
         {"no estimate", "Probability-scaled score"}},
        {"a bar per segment for each item", ThreeSegments(), 12, 0, {"South &lt;b&gt;&amp;", "Caf\u00e9"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = ScoresHtml(c.scores, Files());
        const std::string chart = Chart(page);
        const std::string figure = Between(page, "<figure", "</figure>");
        // The pattern leaves out the closing quote on purpose, so that a bar with a further class
        // counts as well.
        EXPECT_EQ(Occurrences(chart, "class=\"bar"), c.bars);
        EXPECT_EQ(Occurrences(chart, "class=\"whisker\""), c.whiskers);
        EXPECT_NE(chart.find("class=\"axis\""), std::string::npos);
        EXPECT_NE(chart.find("class=\"axis-title\""), std::string::npos);
        for (const std::string& text : c.contains) {
            EXPECT_NE(figure.find(text), std::string::npos) << text;
        }
        for (const std::string& text : c.lacks) {
            EXPECT_EQ(figure.find(text), std::string::npos) << text;
        }
    }
}

TEST(ScoresHtml, TheItemWithoutAnEstimateComesLastInTheChart) {
    const std::string chart = Chart(ScoresHtml(FourItems(), Files()));
    // By probability scale: item 1 (40), 3 (35), 2 (25), then item 4, which has none.
    std::vector<std::size_t> at;
    for (const char* label : {">Item 1<", ">Item 3<", ">Item 2<", ">Item 4<", "no estimate"}) {
        at.push_back(chart.find(label));
        // A text that is not found gives the largest position, which would pass as sorted if it
        // were the last one, so each must be found first.
        ASSERT_NE(at.back(), std::string::npos) << label;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
}

TEST(ScoresHtml, SegmentsHaveDistinctColoursALegendTablesAndTheirTest) {
    const std::string page = ScoresHtml(ThreeSegments(), Files());
    const std::string chart = Chart(page);
    std::set<std::string> colours;
    for (std::size_t at = chart.find("class=\"bar\" style=\"fill: "); at != std::string::npos;
         at = chart.find("class=\"bar\" style=\"fill: ", at + 1)) {
        // The searched text is 25 characters long, and the colour is the 7 after it, the length of
        // a hash sign and six digits. A change to the markup or to the form of the colours has to
        // be followed here.
        colours.insert(chart.substr(at + 25, 7));
    }
    EXPECT_EQ(colours.size(), 3u);
    // The legend: a swatch of each colour besides the bars.
    for (const std::string& colour : colours) {
        // Four bars, one for each item, and one swatch make 5. The pattern leaves out the class,
        // so it matches both.
        EXPECT_EQ(Occurrences(chart, "style=\"fill: " + colour + "\""), 5u) << colour;
    }
    for (const char* heading :
         {"<h2>Segment North (4 respondents)</h2>", "<h2>Segment South &lt;b&gt;&amp; (4 respondents)</h2>",
          "<h2>Segment Caf\u00e9 (4 respondents)</h2>"}) {
        EXPECT_NE(page.find(heading), std::string::npos) << heading;
    }
    // One table for all respondents and one for each of the three segments.
    EXPECT_EQ(Occurrences(page, "<table>"), 4u);
    EXPECT_NE(page.find("chi-square 14.20 on 6 degrees of freedom, p = 0.0275"), std::string::npos);
}

TEST(ScoresHtml, LabelsSurviveEscaped) {
    BestWorstScores scores = FourItems();
    const std::string label = "Tea, \"green\" <b>&</b> \u2013 Caf\u00e9 \u00fcber";
    const std::string escaped = "Tea, &quot;green&quot; &lt;b&gt;&amp;&lt;/b&gt; \u2013 Caf\u00e9 \u00fcber";
    scores.items[1].label = label;
    // 61 characters, the last of two bytes. The chart keeps 31 and adds an ellipsis, 32 in all.
    scores.items[2].label = std::string(60, 'x') + "\u00e9";
    const std::string page = ScoresHtml(scores, Files());
    // Searches the whole page, so one place that forgets to escape is enough to fail.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(Chart(page).find(">" + escaped + "<"), std::string::npos);
    EXPECT_NE(Between(page, "<table>", "</table>").find("<td class=\"text\">" + escaped + "</td>"), std::string::npos);
    EXPECT_NE(Chart(page).find(">Item 1<"), std::string::npos);  // no label of its own
    // A long label is cut in the chart, whole in its tooltip and in the table.
    EXPECT_NE(Chart(page).find("<title>" + std::string(60, 'x') + "\u00e9</title>" + std::string(31, 'x') + "\u2026<"),
              std::string::npos);
    EXPECT_NE(page.find("<td class=\"text\">" + std::string(60, 'x') + "\u00e9</td>"), std::string::npos);
    EXPECT_EQ(ValidUtf8(page), page);
}

TEST(ScoresHtml, TheTableAndItsReadingGainTheFiguresThereAre) {
    BestWorstScores scores = FourItems();
    // The page before the optional figures are set; it shows that each text below comes from them
    // and is not there anyway.
    const std::string plain = ScoresHtml(scores, Files());
    // The root of 4/3, from the item's 4 best and 3 worst. One item with a value is enough for the
    // table to gain the column.
    scores.items[0].sqrtBestOverWorst = 1.1547;
    scores.items[0].ci95 = Interval{-0.25, 3.5};
    scores.items[0].probabilityScaleCi95 = Interval{31.5, 48.5};
    scores.model.standardErrors = StandardErrors::Robust;
    const std::string full = ScoresHtml(scores, Files());
    for (const char* part :
         {"<th>\u221a(B/W)</th>", "<th>95% interval</th>", "<th>Prob. scale 95%</th>", "<td>1.1547</td>",
          "<td>-0.2500 to 3.5000</td>", "<td>31.50 to 48.50</td>", "robust standard errors, clustered by respondent"}) {
        EXPECT_EQ(plain.find(part), std::string::npos) << part;
        EXPECT_NE(full.find(part), std::string::npos) << part;
    }
    const std::string reading = Between(full, "<h2>How to read this</h2>", "</dl>");
    for (const char* term : {"Shown, Best, Worst", "B\u2212W", "B\u2212W / shown", "\u221a(B/W)", "Estimate",
                             "Std. error", "Zero-centred", "Prob. scale", "K = 3 items", "95% interval"}) {
        EXPECT_NE(reading.find(term), std::string::npos) << term;
    }
}

TEST(ScoresHtml, NeedsNothingFromElsewhereAndPrintsOnA4) {
    ReportContext context = WithWarnings(true);
    // Markup from the user that would be a script element if it were not escaped, which the first
    // check below would find.
    context.title = "Fruit <script>";
    for (const BestWorstScores& scores : {FourItems(), ThreeSegments()}) {
        const std::string page = ScoresHtml(scores, context);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        // Only the name of SVG's namespace, which no browser fetches, looks like an address.
        const std::size_t svgs = Occurrences(page, "xmlns=\"http://www.w3.org/2000/svg\"");
        // One chart to a page, also with segments, which share it.
        EXPECT_EQ(svgs, 1u);
        EXPECT_EQ(Occurrences(page, "http://"), svgs);
        EXPECT_EQ(page.find("https://"), std::string::npos);
        for (const char* outside : {"<link", "@import", "url(", "src=", "href="}) {
            EXPECT_EQ(page.find(outside), std::string::npos) << outside;
        }
        const std::string print = Between(page, "@media print", "</style>");
        EXPECT_NE(print.find("size: A4"), std::string::npos);
        EXPECT_NE(print.find("break-inside: avoid"), std::string::npos);
        // The last 8 characters are the closing tag and a line end, so the page is complete and
        // nothing follows it.
        EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    }
}

}  // namespace
}  // namespace tallyforge
