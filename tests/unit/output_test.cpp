// Code generation pieces on hand-set tables: the short-table layout and its
// line count, identifier names and the header guard, the table packer on
// hand-built vectors (merging, bases, growth, the size limit), default gotos,
// and the debug tables, compiled to check that every literal name survives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mkpar.h"
#include "output.h"
#include "reader.h"
#include "skeleton.h"
#include "tarn_test.h"

using namespace tarn_test;

namespace {

std::string contents(FILE *f) {
    fflush(f);
    rewind(f);
    std::string s;
    for (int c; (c = getc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

int newlines(const std::string &s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// Points the output streams at temporary files: one stream, or a separate
// code stream for a split run.
struct Streams {
    explicit Streams(bool split) {
        output_file = tmpfile();
        code_file = split ? tmpfile() : output_file;
        defines_file = tmpfile();
        rflag = split;
        lflag = 0;
        outline = 0;
    }
    ~Streams() {
        if (code_file != output_file) fclose(code_file);
        fclose(output_file);
        fclose(defines_file);
        output_file = code_file = defines_file = nullptr;
        rflag = 0;
    }
    std::string output() const { return contents(output_file); }
    std::string code() const { return contents(code_file); }
    std::string defines() const { return contents(defines_file); }
};

// ---------------------------------------------------------------- short tables

struct LayoutCase {
    int n;
    const char *text;
    int lines;
};

TEST(ShortTable, TenValuesALineAfterTheFirst) {
    const std::string pad(38, ' ');
    const LayoutCase cases[] = {
        {1, "0,\n};\n", 2},
        {2, "0,\n    1,\n};\n", 3},
        {11, "0,\n    1,    2,    3,    4,    5,    6,    7,    8,    9,   10,\n};\n", 3},
        {12, "0,\n    1,    2,    3,    4,    5,    6,    7,    8,    9,   10,\n   11,\n};\n", 4},
    };
    for (const auto &c : cases) {
        for (bool split : {false, true}) {
            SCOPED_TRACE(testing::Message() << "n=" << c.n << " split=" << split);
            Streams streams(split);
            nstates = c.n;
            defred = static_cast<short *>(allocate(c.n * sizeof(short)));
            // Rule numbers in the table are offset by two; 0 means none.
            for (int s = 1; s < c.n; ++s) defred[s] = static_cast<short>(s + 2);
            output_yydefred();
            // A split run defines the tables for the code file to link against.
            const std::string head = split ? "extern const short yydefred[] = {"
                                           : "static const short yydefred[] = {";
            EXPECT_EQ(streams.output(), head + pad + c.text);
            EXPECT_EQ(outline, split ? 0 : c.lines);
            free(defred);
            defred = nullptr;
        }
    }
}

TEST(ShortTable, RuleTablesUseTheLeftSideValueAndLength) {
    // $accept : goal $end ; goal : A goal B ; goal : ;
    static short values[] = {0, 256, 257, 258, -1, 0};
    static short lhs[] = {0, 0, 4, 5, 5};
    static short rhs[] = {0, 0, 1, 4, 8, 9};
    Streams streams(false);
    symbol_value = values;
    start_symbol = 4;
    nrules = 5;
    rlhs = lhs;
    rrhs = rhs;
    output_rule_data();
    std::string pad(40, ' ');
    EXPECT_EQ(streams.output(), "static const short yylhs[] = {" + pad + "-1,\n    0,    0,\n};\n" +
                                    "static const short yylen[] = {" + pad + " 2,\n    3,    0,\n};\n");
    EXPECT_EQ(outline, 6);
}

// ---------------------------------------------------------------- names

TEST(Identifier, LettersDigitsUnderscoreDollarAndQuotedForms) {
    const std::pair<const char *, int> cases[] = {
        {"NUM", 1},       {"_x1", 1},      {"$end", 1},       {"a$b", 1},
        {"", 0},          {"1abc", 0},     {"a-b", 0},        {"a b", 0},
        {"\"while\"", 1}, {"\"_w2\"", 1},  {"\"a b\"", 0},    {"\"do-it\"", 0},
        {"\"9x\"", 0},    {"\"\"", 0},     {"\"abc", 0},      {"'+'", 0},
        {"'a'", 0},       {"\xc3\xa9t\xc3\xa9", 0},           {"ab\xc3\xa9", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(is_C_identifier(c.first), c.second) << c.first;
}

struct GuardCase {
    const char *prefix;
    const char *guard;
};

TEST(Header, GuardAndTokenDefinitions) {
    const GuardCase cases[] = {
        {"y", "y_VELTA_H"},
        {"gram", "gram_VELTA_H"},
        {"build/gram", "build_gram_VELTA_H"},
        {"my-gram.v2", "my_gram_v2_VELTA_H"},
        {"9lives", "_lives_VELTA_H"},
    };
    static char *names[] = {const_cast<char *>("$end"), const_cast<char *>("error"),
                            const_cast<char *>("NUM"), const_cast<char *>("'+'"),
                            const_cast<char *>("\"while\""), const_cast<char *>("\"a b\""),
                            const_cast<char *>("Z9")};
    static short values[] = {0, 256, 257, 43, 258, 259, 300};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        Streams streams(false);
        file_prefix = c.prefix;
        symbol_prefix = "yy";
        ntokens = 7;
        symbol_name = names;
        symbol_value = values;
        unionized = 0;
        output_defines();
        const std::string guard = c.guard;
        std::string h = streams.defines();
        EXPECT_EQ(h.substr(0, h.find("#ifdef")), "#ifndef " + guard + "\n#define " + guard + "\n");
        EXPECT_NE(h.find("#endif\n#endif\n#define NUM 257\n#define while 258\n#define Z9 300\nclass "
                         "yyParser{\n"),
                  std::string::npos)
            << h;
        EXPECT_EQ(streams.code(), std::string("#include \"") + c.prefix +
                                      ".tab.h\"\n#define YYERRCODE 256\n");
        EXPECT_EQ(outline, 2);
    }
    file_prefix = "y";
}

// ---------------------------------------------------------------- packing

struct Vec {
    int slot;
    std::vector<short> keys;
    std::vector<short> entries;
};

// Releases what an earlier packing left, so that each case starts clean.
void clear_packer() {
    if (froms != nullptr)
        for (int i = 0; i < nvectors; ++i) free(froms[i]);
    if (tos != nullptr)
        for (int i = 0; i < nvectors; ++i) free(tos[i]);
    for (void *p : {static_cast<void *>(froms), static_cast<void *>(tos),
                    static_cast<void *>(tally), static_cast<void *>(width),
                    static_cast<void *>(order), static_cast<void *>(base),
                    static_cast<void *>(table), static_cast<void *>(check)})
        free(p);
    froms = tos = nullptr;
    tally = table = check = nullptr;
    width = base = nullptr;
    order = nullptr;
}

// Builds the vector slots as token_actions and save_column leave them.
void set_vectors(int states, int vars, const std::vector<Vec> &vecs) {
    clear_packer();
    nstates = states;
    nvars = vars;
    nvectors = 2 * states + vars;
    froms = static_cast<short **>(allocate(nvectors * sizeof(short *)));
    tos = static_cast<short **>(allocate(nvectors * sizeof(short *)));
    tally = static_cast<short *>(allocate(nvectors * sizeof(short)));
    width = static_cast<int *>(allocate(nvectors * sizeof(int)));
    for (const auto &v : vecs) {
        int n = static_cast<int>(v.keys.size());
        froms[v.slot] = static_cast<short *>(allocate(n * sizeof(short)));
        tos[v.slot] = static_cast<short *>(allocate(n * sizeof(short)));
        memcpy(froms[v.slot], v.keys.data(), n * sizeof(short));
        memcpy(tos[v.slot], v.entries.data(), n * sizeof(short));
        short lo = 32767, hi = 0;
        for (short k : v.keys) {
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
        tally[v.slot] = static_cast<short>(n);
        width[v.slot] = hi - lo + 1;
    }
}

template <typename T>
std::vector<T> range(const T *a, int n) { return std::vector<T>(a, a + n); }

struct PackCase {
    const char *name;
    int states, vars;
    std::vector<Vec> vecs;
    std::vector<int> order;
    std::vector<int> base;
    std::vector<short> table, check;
};

const PackCase kPackCases[] = {
    // Slots 0 and 1 are equal and share a base; slot 2 has the same keys but
    // another entry; the reduce row of state 0 equals slot 0's shift row; the
    // two equal goto columns (slots 6, 7) are placed apart.
    {"equal_vectors",
     3,
     3,
     {{0, {257, 258}, {1, 2}},
      {1, {257, 258}, {1, 2}},
      {2, {257, 258}, {1, 3}},
      {3, {257, 258}, {1, 2}},
      {6, {0}, {4}},
      {7, {0}, {4}}},
     {0, 1, 2, 3, 6, 7},
     {-257, -257, -255, -257, 0, 0, 4, 5, 0},
     {1, 2, 1, 3, 4, 4},
     {257, 258, 257, 258, 0, 0}},
    // The second vector would fit at the first one's base -5 but may not
    // share it, so it moves on and leaves slot 1 free.
    {"bases_unique_and_negative",
     2,
     1,
     {{0, {5}, {7}}, {1, {6}, {8}}},
     {0, 1},
     {-5, -4, 0, 0, 0},
     {7, 0, 8},
     {5, -1, 6}},
    // Keys need not ascend in a state vector; the search starts from the
    // smallest key so that no probed slot lies below lowzero.
    {"unordered_keys",
     1,
     2,
     {{0, {300, 290}, {3, 4}}, {2, {1, 3}, {5, 6}}},
     {0, 2},
     {-290, 0, 1, 0},
     {4, 0, 5, 0, 6, 0, 0, 0, 0, 0, 3},
     {290, -1, 1, -1, 3, -1, -1, -1, -1, -1, 300}},
    // A base of 0 would read as "no entries": the first fit skips it.
    {"base_zero_skipped",
     1,
     2,
     {{2, {0, 1}, {9, 9}}},
     {2},
     {0, 0, 1, 0},
     {0, 9, 9},
     {-1, 0, 1}},
};

void PrintTo(const PackCase &c, std::ostream *os) { *os << c.name; }

class Pack : public testing::TestWithParam<PackCase> {};

TEST_P(Pack, BasesTableAndCheck) {
    const PackCase &c = GetParam();
    set_vectors(c.states, c.vars, c.vecs);
    sort_actions();
    pack_table();
    EXPECT_EQ(range(order, nentries), c.order);
    EXPECT_EQ(range(base, nvectors), c.base);
    EXPECT_EQ(range(table, high + 1), c.table);
    EXPECT_EQ(range(check, high + 1), c.check);
    EXPECT_EQ(maxtable, 1000);
    clear_packer();
}

INSTANTIATE_TEST_SUITE_P(Vectors, Pack, testing::ValuesIn(kPackCases),
                         [](const testing::TestParamInfo<PackCase> &i) { return i.param.name; });

TEST(Pack, WidestFirstThenFullestThenSlotOrder) {
    set_vectors(4, 1, {{0, {1, 3}, {1, 1}},
                       {1, {1, 5}, {1, 1}},
                       {2, {1, 2, 3}, {1, 1, 1}},
                       {3, {2, 4}, {2, 2}},
                       {5, {7}, {1}},
                       {6, {1, 2, 3, 5}, {3, 3, 3, 3}}});
    sort_actions();
    EXPECT_EQ(range(order, nentries), (std::vector<int>{6, 1, 2, 0, 3, 5}));
    clear_packer();
}

struct GrowCase {
    short far_key;
    int capacity;
};

// Up to 32600 slots the tables grow in steps of 200; past that the capacity
// doubles.
TEST(Pack, TablesGrowInStepsOf200ThenDouble) {
    // The vector {0, k} lands at base 1, so slot k + 1 is the highest probed.
    const GrowCase cases[] = {{998, 1000},    {999, 1200},    {1198, 1200},
                              {1449, 1600},   {32498, 32600}, {32499, 32600},
                              {32598, 32600}, {32599, 65200}, {32767, 65200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.far_key);
        set_vectors(1, 1, {{0, {0, c.far_key}, {4, 5}}});
        sort_actions();
        pack_table();
        EXPECT_EQ(maxtable, c.capacity);
        EXPECT_EQ(base[0], 1);
        EXPECT_EQ(high, c.far_key + 1);
        EXPECT_EQ(table[c.far_key + 1], 5);
        EXPECT_EQ(check[c.far_key + 1], c.far_key);
        for (int i = 2; i <= c.far_key; ++i) {
            ASSERT_EQ(table[i], 0) << i;
            ASSERT_EQ(check[i], -1) << i;
        }
        EXPECT_EQ(check[maxtable - 1], c.far_key + 1 == maxtable - 1 ? c.far_key : -1);
    }
    clear_packer();
}


struct DefaultGotoCase {
    std::vector<short> targets;
    int expect;
};

TEST(Goto, DefaultIsTheMostFrequentTargetLowestOnATie) {
    const DefaultGotoCase cases[] = {
        {{}, 0},           {{3}, 3},           {{7, 4, 7, 4}, 4}, {{4, 7, 4, 7}, 4},
        {{7, 7, 4}, 7},    {{6, 5, 6, 5, 5}, 5}, {{0, 2, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.targets));
        nstates = 8;
        state_count = static_cast<short *>(allocate(nstates * sizeof(short)));
        // Symbol 3 is the only nonterminal with gotos in this map.
        short map[] = {0, 0, 0, 0, static_cast<short>(c.targets.size())};
        goto_map = map;
        std::vector<short> to = c.targets;
        to_state = to.data();
        EXPECT_EQ(default_goto(3), c.expect);
        free(state_count);
        state_count = nullptr;
        goto_map = to_state = nullptr;
    }
}

TEST(Goto, ColumnLeavesOutTheDefault) {
    // Gotos on symbol 5 (value 1): 1->4, 2->7, 5->4, 6->7.
    static short values[] = {0, 256, 257, -1, 0, 1};
    static short map[] = {0, 0, 0, 0, 0, 0, 4};
    static short from[] = {1, 2, 5, 6};
    static short to[] = {4, 7, 4, 7};
    symbol_value = values;
    goto_map = map;
    from_state = from;
    to_state = to;
    set_vectors(8, 3, {});
    save_column(5, 4);
    int slot = 2 * 8 + 1;
    ASSERT_EQ(tally[slot], 2);
    EXPECT_EQ(width[slot], 5);
    EXPECT_EQ(range(froms[slot], 2), (std::vector<short>{2, 6}));
    EXPECT_EQ(range(tos[slot], 2), (std::vector<short>{7, 7}));
    free(froms[slot]);
    free(tos[slot]);
    save_column(5, 7);
    EXPECT_EQ(range(froms[slot], 2), (std::vector<short>{1, 5}));
    goto_map = from_state = to_state = nullptr;
    clear_packer();
}

// ---------------------------------------------------------------- debug tables

// Literal names as the reader stores them, and how the grammar wrote them.
struct Literal {
    const char *stored;
    int value;
};

const Literal kLiterals[] = {
    {"'+'", 43},        {"'\"'", 34},         {"'\\\\'", 92}, {"'\\n'", 10},
    {"'\\''", 39},      {"'\\001'", 1},       {"\"while\"", 258}, {"\"a\\\"b\"", 259},
    {"\"x\\\\y\"", 260}, {"\"tab\\there\"", 261}, {"NUM", 257},  {"ZERO", 0},
    {"DUP", 257},
};

struct DebugGrammar {
    std::vector<char *> names;
    std::vector<short> values, lhs, rhs, items;
    DebugGrammar() {
        names.push_back(const_cast<char *>("$end"));
        names.push_back(const_cast<char *>("error"));
        values = {0, 256};
        for (const auto &l : kLiterals) {
            names.push_back(const_cast<char *>(l.stored));
            values.push_back(static_cast<short>(l.value));
        }
        ntokens = static_cast<int>(names.size());
        names.push_back(const_cast<char *>("$accept"));
        names.push_back(const_cast<char *>("s"));
        values.push_back(-1);
        values.push_back(0);
        nsyms = static_cast<int>(names.size());
        start_symbol = ntokens;
        // $accept : s $end ; s : every token ; s : ;
        items = {-1, static_cast<short>(ntokens + 1), 0, -2};
        for (int t = 2; t < ntokens; ++t) items.push_back(static_cast<short>(t));
        items.push_back(-3);
        items.push_back(-4);
        lhs = {0, 0, static_cast<short>(ntokens), static_cast<short>(ntokens + 1),
               static_cast<short>(ntokens + 1)};
        rhs = {0, 0, 1, 4, static_cast<short>(items.size() - 1), static_cast<short>(items.size())};
        symbol_name = names.data();
        symbol_value = values.data();
        nrules = 5;
        rlhs = lhs.data();
        rrhs = rhs.data();
        ritem = items.data();
        final_state = 1;
        tflag = 0;
    }
};

TEST(Debug, EveryLineCountedAndNameLinesWrapAt80) {
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        Streams streams(split);
        DebugGrammar g;
        output_debug();
        std::string out = streams.output();
        std::string code = streams.code();
        EXPECT_EQ(outline, newlines(code));
        const std::string defs =
            "#define YYFINAL 1\n#ifndef YYDEBUG\n#define YYDEBUG 0\n#endif\n#define YYMAXTOKEN 261\n";
        if (split)
            EXPECT_EQ(code, defs);
        else
            EXPECT_EQ(code.rfind(defs, 0), 0u);
        size_t at = out.find("char *yyname[] = {\n");
        ASSERT_NE(at, std::string::npos);
        size_t end = out.find("\n};\n", at);
        std::string body = out.substr(at + 19, end - at - 19);
        EXPECT_EQ(body.rfind("\"end-of-file\",", 0), 0u) << body;
        int lines = 0;
        size_t start = 0;
        while (start <= body.size()) {
            size_t nl = body.find('\n', start);
            if (nl == std::string::npos) nl = body.size();
            EXPECT_LE(nl - start, 80u);
            // A line is full: the next entry would not have fitted.  No
            // name here holds a comma, so an entry ends at the next one.
            if (nl < body.size()) {
                size_t next_len = body.find(',', nl + 1) - nl;
                EXPECT_GT(nl - start + next_len, 80u);
            }
            ++lines;
            start = nl + 1;
        }
        // 262 entries of at least 2 characters do not fit in 6 lines.
        EXPECT_GE(lines, 7);
    }
}

TEST(Debug, CompiledTablesShowEveryNameAsWritten) {
    Streams streams(false);
    DebugGrammar g;
    output_debug();
    TempDir dir;
    write_file(dir / "tables.c", streams.output());
    write_file(dir / "dump.cpp",
               "#include <cstdio>\n#define YYDEBUG 1\n#include \"tables.c\"\n"
               "int main() {\n"
               "  for (int i = 0; i <= YYMAXTOKEN; ++i) if (yyname[i]) printf(\"%d %s\\n\", i, "
               "yyname[i]);\n"
               "  for (const char *r : yyrule) printf(\"%s\\n\", r);\n}\n");
    std::string log;
    ASSERT_EQ(run_shell("cd '" + dir.path() + "' && '" + std::string(TARN_CXX) +
                            "' -w -o dump dump.cpp 2>&1 && ./dump",
                        &log),
              0)
        << log;
    // How each name appears in the grammar: the stored form for most, the
    // bare quote for the one literal that needs no escape in single quotes.
    EXPECT_EQ(log,
              "0 end-of-file\n"
              "1 '\\001'\n"
              "10 '\\n'\n"
              "34 '\"'\n"
              "39 '\\''\n"
              "43 '+'\n"
              "92 '\\\\'\n"
              "257 NUM\n"
              "258 \"while\"\n"
              "259 \"a\\\"b\"\n"
              "260 \"x\\\\y\"\n"
              "261 \"tab\\there\"\n"
              "$accept : s\n"
              "s : '+' '\"' '\\\\' '\\n' '\\'' '\\001' \"while\" \"a\\\"b\" \"x\\\\y\" "
              "\"tab\\there\" NUM ZERO DUP\n"
              "s :\n");
}

TEST(Debug, TracingDefaultFollowsTheFlagInBothFiles) {
    for (int t : {0, 1}) {
        Streams streams(true);
        DebugGrammar g;
        tflag = static_cast<char>(t);
        output_debug();
        std::string lines = "#ifndef YYDEBUG\n#define YYDEBUG " + std::to_string(t) + "\n#endif\n";
        EXPECT_NE(streams.code().find(lines), std::string::npos);
        EXPECT_EQ(streams.output().rfind(lines, 0), 0u);
        tflag = 0;
    }
}

}  // namespace
