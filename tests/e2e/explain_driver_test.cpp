// tarn-explain as a program: its command line, the files it writes (none
// but the picture), its exit statuses, %expect, and the DOT picture of the
// automaton, loaded in Graphviz and cut down with -s and -d.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tarn_test.h"

using namespace tarn_test;

namespace {

#define NEED_EXPLAIN() \
    if (!have_explain()) GTEST_SKIP() << "tarn-explain is not built"

const std::string usage_line =
    "usage: tarn-explain [-aex] [-n steps] [-t secs] [-T secs] [-w width] [-g file.dot [-s state] "
    "[-d distance]] filename\n";

const std::string dangling =
    "%token IF THEN ELSE X\n%%\n"
    "s : IF X THEN s\n"
    "  | IF X THEN s ELSE s\n"
    "  | X\n"
    "  ;\n";

bool have_dot() { return run_shell("command -v dot >/dev/null") == 0; }

TEST(ExplainDriver, UsageErrors) {
    NEED_EXPLAIN();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-n"},
        {"-n", "many", "gram.y"},
        {"-n-1", "gram.y"},
        {"-t", "2s", "gram.y"},
        {"-T", "", "gram.y"},
        {"-w", "wide", "gram.y"},
        {"-w-1", "gram.y"},
        {"-q", "gram.y"},
        {"-axq", "gram.y"},
        {"-s", "3", "gram.y"},
        {"-g", "a.dot", "-d", "2", "gram.y"},
        {"gram.y", "other.y"},
        {"-", "gram.y"},
        {"-v", "gram.y"},
    };
    for (const auto &args : cases) {
        std::string shown;
        for (const auto &a : args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        TempDir dir;
        write_file(dir / "gram.y", dangling);
        RunResult r = run_explain_in(dir.path(), args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, usage_line);
        EXPECT_EQ(r.out, "");
    }
}

// The files in a run's directory besides the grammar and its TMPDIR.
std::vector<std::string> written(const RunResult &r) {
    std::vector<std::string> names;
    for (const auto &n : list_dir(r.dir))
        if (n != "gram.y" && n != ".tmp") names.push_back(n);
    return names;
}

// --help and --version alone: the text on the standard output, status 0,
// nothing else; with more arguments the leading "--" ends the options, as in
// tarn.
TEST(ExplainDriver, HelpAndVersion) {
    NEED_EXPLAIN();
    const std::string help =
        usage_line +
        "  -a           also explain the conflicts that precedence settled\n"
        "  -e           one block for each conflict, also where several share the two actions\n"
        "  -x           add each example as tokens only, for the generated parser\n"
        "  -n steps     configurations the search for an ambiguous example tries per conflict "
        "(100000)\n"
        "  -t secs      time per conflict (2)\n"
        "  -T secs      time for all conflicts (60)\n"
        "  -w width     derivations wider than this are drawn as trees; 0: never (100)\n"
        "  -g file.dot  also draw the automaton in Graphviz's DOT language\n"
        "  -s state     with -g: draw only the states near this one\n"
        "  -d distance  with -s: how many transitions away a drawn state may be (2)\n"
        "  -            read the grammar from the standard input\n"
        "  --           end of the options; the next argument is the grammar file\n"
        "  --help       print this help and exit\n"
        "  --version    print the version and exit\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, help, ""},
        {{"--version"}, 0, std::string("tarn-explain ") + TARN_VERSION + "\n", ""},
        {{"--help", "a.y", "b.y"}, 1, "", usage_line},
        {{"--hlep"}, 1, "", usage_line},
        {{"-x", "--version"}, 1, "", usage_line},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.front() + " " + std::to_string(c.args.size()));
        TempDir dir;
        RunResult r = run_explain_in(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(written(r).empty());
    }
    // "--help" before a grammar is "--" and the grammar.
    TempDir dir;
    write_file(dir / "gram.y", dangling);
    RunResult r = run_explain_in(dir.path(), {"--help", "gram.y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("summary: 1 conflict: 1 ambiguous"), std::string::npos) << r.out;
}

// Numbers far beyond any grammar: a time limit that is no limit, a distance
// that reaches every state, a state that cannot exist.
TEST(ExplainDriver, HugeOptionValues) {
    NEED_EXPLAIN();
    TempDir dir;
    write_file(dir / "gram.y", dangling);
    RunResult r = run_explain_in(dir.path(), {"-t", "1e300", "-T", "1e30", "gram.y"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  verdict: ambiguous\n"), std::string::npos) << r.out;

    RunResult all = run_explain_in(dir.path(), {"-g", "all.dot", "gram.y"});
    ASSERT_EQ(all.status, 0) << all.err;
    for (const char *d : {"4294967296", "2147483648", "99999999999999"}) {
        SCOPED_TRACE(d);
        RunResult cut = run_explain_in(dir.path(), {"-g", "cut.dot", "-s", "3", "-d", d, "gram.y"});
        ASSERT_EQ(cut.status, 0) << cut.err;
        // The same states and transitions; only the centre is marked.
        const std::string full = all.file("all.dot"), drawn = cut.file("cut.dot");
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'),
                  std::count(full.begin(), full.end(), '\n'));
    }
    RunResult none = run_explain_in(dir.path(), {"-g", "none.dot", "-s", "4294967296", "gram.y"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "tarn-explain: 1 shift/reduce conflict.\n"
                        "tarn-explain: e - there is no state 4294967296, the automaton has 9 "
                        "states\n");
    EXPECT_FALSE(none.has("none.dot"));
}

// The indented block that follows the first line of `text` containing
// `after`, without its indentation.
std::string indented_block_after(const std::string &text, const std::string &after) {
    std::istringstream in(text.substr(text.find(after)));
    std::string line, block;
    bool inside = false;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.rfind("    ", 0) == 0) {
            inside = true;
            block += line.substr(4) + "\n";
        } else if (inside) {
            break;
        }
    }
    return block;
}

std::string squeezed(const std::string &s) {
    return std::regex_replace(s, std::regex("\\s+"), " ");
}

// The guide's worked example is what the program writes for its grammar.
TEST(ExplainDriver, GuideExampleIsWhatItWrites) {
    NEED_EXPLAIN();
    const std::string guide = read_file(std::string(TARN_SOURCE_DIR) + "/doc/guide.md");
    ASSERT_NE(guide.find("Take an expression grammar `calc.y`"), std::string::npos);
    const std::string grammar = indented_block_after(guide, "Take an expression grammar `calc.y`");
    const std::string block = indented_block_after(guide, "`tarn-explain -x calc.y` writes");
    ASSERT_NE(grammar, "");
    ASSERT_NE(block, "");
    TempDir dir;
    write_file(dir / "calc.y", grammar);
    RunResult r = run_explain_in(dir.path(), {"-x", "calc.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, block.size() + 1), block + "\n");
    // The summary line, which the guide breaks across its lines, and the
    // number of blocks the guide names.
    ASSERT_GT(r.out.size(), 1u);
    const size_t from = r.out.rfind('\n', r.out.size() - 2) + 1;
    const std::string last = r.out.substr(from, r.out.size() - 1 - from);
    EXPECT_NE(squeezed(guide).find("`" + last + "`"), std::string::npos) << last;
    size_t blocks = 0;
    for (size_t at = r.out.find("\n  verdict: "); at != std::string::npos;
         at = r.out.find("\n  verdict: ", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 7u);
}

TEST(ExplainDriver, WritesNoParserFilesAndEndsAsTarn) {
    NEED_EXPLAIN();
    const std::string with_text =
        "%{\n#include <cstdio>\n%}\n%union { int i; }\n%ident \"x\"\n%token <i> IF THEN ELSE X\n"
        "%type <i> s\n%%\n"
        "s : IF X THEN s { $$ = $4; }\n  | IF X THEN s ELSE s { $$ = $6; }\n  | X { $$ = 1; }\n"
        "  ;\n%%\nint main() {}\n";
    struct Case {
        const char *name;
        std::string grammar;
        std::vector<std::string> args;
        std::string stdin_text;
        int status;
        std::string err;  // a prefix of the standard error
    } cases[] = {
        {"conflicts", dangling, {"gram.y"}, "", 0, "tarn-explain: 1 shift/reduce conflict.\n"},
        {"copied text, union, actions", with_text, {"-ax", "-n", "10", "-t0.5", "-T", "3", "gram.y"},
         "", 0, "tarn-explain: 1 shift/reduce conflict.\n"},
        {"standard input", "", {"-"}, dangling, 0, "tarn-explain: 1 shift/reduce conflict.\n"},
        {"after --", dangling, {"--", "gram.y"}, "", 0, ""},
        {"grammar error", "%token A\n%%\ns : A ;\nA : s ;\n", {"gram.y"}, "", 1,
         "tarn-explain: e - line 4 of \"gram.y\", a token appears on the lhs of a production\n"},
        {"syntax error", "%token A\n%%\ns : A %\n", {"gram.y"}, "", 1,
         "tarn-explain: e - line 3 of \"gram.y\", syntax error\n"},
        {"no such file", "", {"missing.y"}, "", 2,
         "tarn-explain: f - cannot open \"missing.y\"\n"},
        {"no conflicts", "%token A\n%%\ns : A ;\n", {"gram.y"}, "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.grammar.empty()) write_file(dir / "gram.y", c.grammar);
        RunOptions o;
        o.stdin_text = c.stdin_text;
        RunResult r = run_explain_in(dir.path(), c.args, o);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
        EXPECT_TRUE(written(r).empty()) << written(r).front();
        EXPECT_TRUE(r.work_files_left.empty());
        if (c.status == 0) EXPECT_NE(r.out.find("summary: "), std::string::npos) << r.out;
    }
}

// A full device for the explanation or for the picture: a fatal error
// naming what could not be written, status 2.
TEST(ExplainDriver, WriteErrorsAreFatal) {
    NEED_EXPLAIN();
    TempDir dir;
    write_file(dir / "gram.y", dangling);
    std::string out;
    EXPECT_EQ(run_shell("(cd '" + dir.path() + "' && '" + TARN_EXPLAIN_BINARY +
                            "' gram.y 2>&1 >/dev/full)",
                        &out),
              2)
        << out;
    EXPECT_NE(out.find(": f - cannot write \"standard output\"\n"), std::string::npos) << out;
    RunResult r = run_explain_in(dir.path(), {"-g", "/dev/full", "gram.y"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("tarn-explain: f - cannot write \"/dev/full\"\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
}

// A picture named after the grammar, by its own name, another path or a
// link, is refused before the grammar is emptied.
TEST(ExplainDriver, PictureNeverReplacesTheGrammar) {
    NEED_EXPLAIN();
    TempDir dir;
    write_file(dir / "gram.y", dangling);
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && ln -s gram.y soft.y && ln gram.y hard.y"), 0);
    for (const std::string picture : {"gram.y", "./gram.y", "soft.y", "hard.y"}) {
        RunResult r = run_explain_in(dir.path(), {"-g", picture, "gram.y"});
        EXPECT_EQ(r.status, 1) << picture;
        EXPECT_EQ(r.err, "tarn-explain: 1 shift/reduce conflict.\n"
                         "tarn-explain: e - the picture \"" +
                             picture + "\" would replace the grammar\n")
            << picture;
        EXPECT_EQ(r.out, "") << picture;
        EXPECT_EQ(read_file(dir / "gram.y"), dangling) << picture;
    }
    std::string out;
    EXPECT_EQ(run_shell("cd '" + dir.path() + "' && '" + TARN_EXPLAIN_BINARY +
                            "' -g gram.y - < gram.y 2>&1",
                        &out),
              1)
        << out;
    EXPECT_EQ(read_file(dir / "gram.y"), dangling);
    // Another file is written as before.
    RunResult other = run_explain_in(dir.path(), {"-g", "gram.dot", "gram.y"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_TRUE(other.has("gram.dot"));
}

// The explanation is written in full, then the count that does not match
// the grammar's %expect ends the run as in tarn.
TEST(ExplainDriver, HonoursExpect) {
    NEED_EXPLAIN();
    const struct {
        std::string decl;
        int status;
        std::string err;
    } cases[] = {
        {"%expect 1\n", 0, ""},
        {"%expect 2\n", 1,
         "tarn-explain: 1 shift/reduce conflict.\n"
         "tarn-explain: e - line 2 of \"gram.y\", expected 2 shift/reduce conflicts, found 1\n"},
        {"%expect 1 %expect-rr 1\n", 1,
         "tarn-explain: e - line 2 of \"gram.y\", expected 1 reduce/reduce conflict, found 0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decl);
        TempDir dir;
        write_file(dir / "gram.y", "%token IF THEN ELSE X\n" + c.decl + dangling.substr(dangling.find("%%")));
        RunResult r = run_explain_in(dir.path(), {"gram.y"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(r.out.find("summary: "), std::string::npos) << r.out;
        EXPECT_TRUE(written(r).empty());
    }
}

// The reduce/reduce conflict on A needs the joint path search, and the
// reduction by rule 2 gets A only from one more step of the left-recursive
// l : l x, which leaves the item where it was.  Dropping that step left a
// derivation in which A cannot follow, and the run aborted.
TEST(ExplainDriver, LeftRecursionThatBringsTheTokenStaysInTheDerivation) {
    NEED_EXPLAIN();
    TempDir dir;
    write_file(dir / "gram.y",
               "%token A\n%%\n"
               "s : l | x ;\n"
               "l : l x ;\n"
               "x : l s | A ;\n");
    RunResult r = run_explain_in(dir.path(), {"-n", "1000", "gram.y"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string block =
        "gram.y:4: state 6: reduce/reduce conflict on A (reduce 2, reduce 3)\n"
        "  verdict: not shown ambiguous (step limit of 1000 reached)\n"
        "  reduce 2 example: l l x . A\n"
        "  reduce 3 example: l l x . A\n"
        "  reduce 2: s ::=[ l ::=[ l ::=[ l x ::=[ l s ::=[ x . ] ] ] x ::=[ A ] ] ]\n"
        "  reduce 3: s ::=[ l ::=[ l x ::=[ l ::=[ l x . ] s ::=[ x ::=[ A ] ] ] ] ]\n"
        "  chosen:  reduce 2 (the rule listed first wins)\n"
        "\n";
    EXPECT_NE(r.out.find(block), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("summary: 3 conflicts: 0 ambiguous, 0 LALR merge, 3 not shown ambiguous\n"),
              std::string::npos)
        << r.out;
}

// The options of the layout reach the explanation: -e one block per
// conflict, -w the width at which a pair of derivations becomes two trees.
TEST(ExplainDriver, LayoutOptions) {
    NEED_EXPLAIN();
    TempDir dir;
    write_file(dir / "gram.y", "%token X\n%%\ns : a ';' | b ';' | a '+' | b '+' ;\na : X ;\nb : X ;\n");
    const struct {
        std::vector<std::string> args;
        int heads;
        bool trees;
    } cases[] = {
        {{"gram.y"}, 1, false},
        {{"-e", "gram.y"}, 2, false},
        {{"-aex", "gram.y"}, 2, false},
        {{"-w", "20", "gram.y"}, 1, true},
        {{"-e", "-w20", "gram.y"}, 2, true},
        {{"-w0", "gram.y"}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.front());
        RunResult r = run_explain_in(dir.path(), c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        size_t heads = 0;
        for (size_t at = r.out.find(": reduce/reduce conflict on "); at != std::string::npos;
             at = r.out.find(": reduce/reduce conflict on ", at + 1))
            ++heads;
        EXPECT_EQ(heads, static_cast<size_t>(c.heads)) << r.out;
        EXPECT_EQ(r.out.find("  reduce 5:   a ::= X .  (line 4)\n") != std::string::npos, c.trees) << r.out;
        EXPECT_EQ(r.out.find("::=[") == std::string::npos, c.trees) << r.out;
        EXPECT_NE(r.out.find("summary: 2 conflicts: 2 ambiguous"), std::string::npos) << r.out;
    }
}

// An interrupt in the middle of a long search ends the run as it ends tarn:
// status 1, the work files gone, no file written but the picture, which was
// complete before the search began.
TEST(ExplainDriver, InterruptedSearchEndsCleanly) {
    NEED_EXPLAIN();
    // A nullable binary tree 25 deep: over a thousand conflicts whose
    // examples prove nothing by themselves, each search bounded only by the
    // generous limits below.
    std::string g = "%token X\n%%\n";
    for (int i = 0; i < 25; ++i)
        g += "a" + std::to_string(i) + " : a" + std::to_string(i + 1) + " a" + std::to_string(i + 1) + " | X | ;\n";
    g += "a25 : X | ;\n";
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        write_file(dir / "gram.y", g);
        RunOptions o;
        o.signal = sig;
        o.delay_ms = 500;
        RunResult r = run_explain_in(
            dir.path(), {"-n", "100000000", "-t", "60", "-T", "60", "-g", "a.dot", "gram.y"}, o);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_LT(r.seconds, 20);
        EXPECT_EQ(written(r), std::vector<std::string>{"a.dot"});
        EXPECT_NE(r.file("a.dot").find("\n}\n"), std::string::npos);
        EXPECT_TRUE(r.work_files_left.empty());
        EXPECT_EQ(r.out.find("summary: "), std::string::npos);
    }
}

// ---------------------------------------------------------------- the picture

struct Graph {
    std::map<int, std::string> labels;       // state -> label text
    std::set<int> coloured;                  // states drawn as conflicts
    std::multimap<int, std::pair<int, std::string>> edges;  // from -> (to, symbol)
};

// Reads what write_graph writes: one node or edge per line.
Graph parse_dot(const std::string &dot) {
    Graph g;
    static const std::regex node(R"re(  s(\d+) \[label="((?:[^"\\]|\\.)*)"(.*)\];)re");
    static const std::regex edge(R"re(  s(\d+) -> s(\d+) \[label="((?:[^"\\]|\\.)*)"\];)re");
    std::istringstream in(dot);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, edge)) {
            g.edges.emplace(std::stoi(m[1]), std::make_pair(std::stoi(m[2]), m[3].str()));
        } else if (std::regex_match(line, m, node)) {
            int s = std::stoi(m[1]);
            g.labels[s] = m[2];
            if (m[3].str().find("color=red") != std::string::npos) g.coloured.insert(s);
        }
    }
    return g;
}

// dot must read the file without a complaint.
void expect_loads(const std::string &file) {
    std::string out;
    EXPECT_EQ(run_shell("dot -Tsvg -o /dev/null '" + file + "' 2>&1", &out), 0) << out;
    EXPECT_EQ(out, "");
}

// A name as the report writes it, from its form in a DOT string.
std::string undotted(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        if (s.compare(i, 5, "&amp;") == 0) {
            out += '&';
            i += 4;
        } else if (s[i] == '\\' && i + 4 < s.size() && s[i + 1] == '\\' && isdigit(s[i + 2]) &&
                   isdigit(s[i + 3]) && isdigit(s[i + 4])) {
            out += static_cast<char>(std::stoi(s.substr(i + 2, 3), nullptr, 8));
            i += 4;
        } else if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// What the report says of each state: its item lines, and its shifts and
// gotos as (target, symbol).
struct ReportState {
    std::vector<std::string> items;
    std::multiset<std::pair<int, std::string>> moves;
};

std::map<int, ReportState> report_states(const std::string &y) {
    std::map<int, ReportState> states;
    static const std::regex head(R"(state (\d+))");
    static const std::regex move(R"(\t(\S+)  (shift|goto) (\d+))");
    std::istringstream in(y);
    ReportState *at = nullptr;
    bool in_items = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, head)) {
            at = &states[std::stoi(m[1])];
            in_items = true;
        } else if (at == nullptr) {
            continue;
        } else if (line.empty()) {
            in_items = false;
        } else if (in_items && line[0] == '\t') {
            at->items.push_back(line.substr(1));
        } else if (std::regex_match(line, m, move)) {
            at->moves.insert({std::stoi(m[3]), m[1]});
        }
    }
    return states;
}

// The picture of `grammar` against the report tarn writes for it: one node
// per state whose label lists exactly the report's item lines of the state
// (and the tokens of its conflicts), one edge per shift or goto the report
// lists and no other, the conflict states coloured.  Returns what differs.
std::string picture_against_report(const std::string &grammar) {
    std::ostringstream bad;
    TempDir dir;
    write_file(dir / "gram.y", grammar);
    RunResult v = run_tarn_in(dir.path(), {"-v", "gram.y"});
    if (v.status != 0) return "tarn: " + v.err;
    RunResult r = run_explain_in(dir.path(), {"-w0", "-n1", "-g", "a.dot", "gram.y"});
    if (r.status != 0) return "tarn-explain: " + r.err;
    const std::string y = v.file("y.output");
    std::map<int, ReportState> want = report_states(y);
    Graph g = parse_dot(r.file("a.dot"));
    if (g.labels.size() != want.size()) bad << g.labels.size() << " nodes for " << want.size() << " states\n";
    std::map<int, ReportState> drawn;
    for (const auto &l : g.labels) {
        std::vector<std::string> lines;
        const std::string &text = l.second;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\\l", at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(undotted(text.substr(at, end - at)));
            at = end + 2;
        }
        if (lines.empty() || lines[0] != "state " + std::to_string(l.first)) bad << "label " << text << "\n";
        ReportState &d = drawn[l.first];
        for (size_t k = 1; k < lines.size(); k++)
            if (lines[k].rfind("conflicts on ", 0) != 0) d.items.push_back(lines[k]);
        const bool conflict = y.find("\n" + std::to_string(l.first) + ": ") != std::string::npos ||
                              y.rfind(std::to_string(l.first) + ": ", 0) == 0;
        if (conflict != (g.coloured.count(l.first) > 0)) bad << "state " << l.first << " coloured wrongly\n";
    }
    for (const auto &e : g.edges) drawn[e.first].moves.insert({e.second.first, undotted(e.second.second)});
    for (const auto &w : want) {
        const ReportState &d = drawn[w.first];
        if (d.items != w.second.items) bad << "state " << w.first << ": other items\n";
        for (const auto &m : w.second.moves)
            if (!d.moves.count(m)) bad << "state " << w.first << ": no edge on " << m.second << " to " << m.first << "\n";
        for (const auto &m : d.moves)
            if (!w.second.moves.count(m))
                bad << "state " << w.first << ": an edge on " << m.second << " to " << m.first
                    << " that the report has not\n";
    }
    if (have_dot()) {
        std::string out;
        if (run_shell("dot -Tsvg -o /dev/null '" + (dir / "a.dot") + "' 2>&1", &out) != 0 || !out.empty())
            bad << "dot: " << out << "\n";
    }
    return bad.str();
}

TEST(ExplainGraph, EdgesAndLabelsAreTheReports) {
    NEED_EXPLAIN();
    const struct {
        const char *name;
        std::string grammar;
    } cases[] = {
        // Names that need escaping in a DOT string: quote, backslash, '&'.
        {"escapes", "%token IF THEN ELSE X\n%%\n"
                    "s : IF X THEN s | IF X THEN s ELSE s | X | '\"' s '\\\\' | '&' ;\n"},
        // The shift on '+' out of the state of e '+' e . is gone: left
        // associativity made it a reduction.
        {"left", "%token NUM\n%left '+'\n%%\ne : e '+' e | NUM ;\n"},
        // Every way precedence settles a conflict, a %nonassoc error entry
        // among them, and empty rules reduced, which the report lists with
        // the items.
        {"precedence", "%token NUM\n%left '+'\n%right '^'\n%nonassoc '<'\n%%\n"
                       "e : e '+' e | e '^' e | e '<' e | e '*' e | NUM | '(' opt ')' ;\nopt : | e ;\n"},
        {"empty rules", "%token A B\n%%\ns : x y A | s B ;\nx : | A ;\ny : | B ;\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture_against_report(c.grammar), "");
    }
    // The grammars of the examples and of the golden cases that tarn takes.
    std::vector<std::string> files = {"examples/calc/calc.y", "examples/interp/interp.y",
                                      "examples/settings/json.y", "examples/settings/settings.y"};
    for (const std::string &name : list_dir(std::string(TARN_SOURCE_DIR) + "/tests/cases"))
        files.push_back("tests/cases/" + name + "/gram.y");
    int compared = 0;
    for (const std::string &f : files) {
        SCOPED_TRACE(f);
        const std::string path = std::string(TARN_SOURCE_DIR) + "/" + f;
        if (run_shell("test -f '" + path + "'") != 0) continue;
        const std::string grammar = read_file(path);
        std::string why = picture_against_report(grammar);
        if (why.rfind("tarn: ", 0) == 0) continue;  // a case of a grammar error
        EXPECT_EQ(why, "");
        compared++;
    }
    EXPECT_GT(compared, 15);
}

// A large automaton: a chain of `modules` small sub-languages, each one
// reached from the one before, so that no state has many neighbours.
std::string chained_modules(int modules) {
    std::string g = "%token X Y";
    for (int i = 0; i < modules; ++i) g += " K" + std::to_string(i);
    g += "\n%%\ns : m0 ;\n";
    for (int i = 0; i < modules; ++i) {
        std::string n = std::to_string(i), next = std::to_string(i + 1);
        g += "m" + n + " : K" + n + " a" + n + " Y";
        if (i + 1 < modules) g += " | K" + n + " a" + n + " m" + next;
        g += " ;\n";
        g += "a" + n + " : a" + n + " X | X ;\n";
    }
    return g;
}

TEST(ExplainGraph, StateAndDistanceCutALargeAutomaton) {
    NEED_EXPLAIN();
    TempDir dir;
    write_file(dir / "gram.y", chained_modules(400));
    RunResult full = run_explain_in(dir.path(), {"-g", "full.dot", "gram.y"});
    ASSERT_EQ(full.status, 0) << full.err;
    Graph g = parse_dot(full.file("full.dot"));
    ASSERT_GT(g.labels.size(), 2000u);

    // Distances over the edges either way, computed here from the full graph.
    std::map<int, std::vector<int>> near;
    for (const auto &e : g.edges) {
        near[e.first].push_back(e.second.first);
        near[e.second.first].push_back(e.first);
    }
    auto within = [&](int center, int d) {
        std::map<int, int> dist{{center, 0}};
        std::vector<int> queue{center};
        for (size_t i = 0; i < queue.size(); ++i) {
            int s = queue[i];
            if (dist[s] == d) continue;
            for (int t : near[s])
                if (!dist.count(t)) {
                    dist[t] = dist[s] + 1;
                    queue.push_back(t);
                }
        }
        std::set<int> states;
        for (const auto &p : dist) states.insert(p.first);
        return states;
    };

    const struct {
        int center, distance;
        std::vector<std::string> args;
    } cuts[] = {
        {0, 1, {"-s", "0", "-d", "1"}},
        {7, 2, {"-s7", "-g", "cut.dot"}},  // the default distance is 2
        {5, 0, {"-s", "5", "-d0"}},
        {100, 3, {"-s", "100", "-d", "3"}},
    };
    for (const auto &c : cuts) {
        SCOPED_TRACE(c.center);
        std::vector<std::string> args{"-g", "cut.dot"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("gram.y");
        RunResult r = run_explain_in(dir.path(), args);
        ASSERT_EQ(r.status, 0) << r.err;
        Graph cut = parse_dot(r.file("cut.dot"));
        std::set<int> drawn;
        for (const auto &l : cut.labels) drawn.insert(l.first);
        EXPECT_EQ(drawn, within(c.center, c.distance));
        EXPECT_LT(drawn.size(), g.labels.size() / 10);
        for (const auto &e : cut.edges) {
            EXPECT_TRUE(drawn.count(e.first) && drawn.count(e.second.first));
            EXPECT_EQ(cut.labels[e.first], g.labels[e.first]);
        }
        // Every full-graph edge between drawn states is kept.
        size_t kept = 0;
        for (const auto &e : g.edges) kept += drawn.count(e.first) && drawn.count(e.second.first);
        EXPECT_EQ(cut.edges.size(), kept);
        if (have_dot()) expect_loads(dir / "cut.dot");
    }

    RunResult bad = run_explain_in(dir.path(), {"-g", "cut.dot", "-s", "999999", "gram.y"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "tarn-explain: e - there is no state 999999, the automaton has " +
                           std::to_string(g.labels.size()) + " states\n");
}

}  // namespace
