// Code generation pieces on hand-built values: the short-table layout and its
// line count, identifier names and the header guard, the table packer on
// hand-built vectors (merging, bases, growth), default gotos, the state
// symbols and their table, the split run's declarations, the skeleton's
// conditional lines, the trailing section with its line directives, and the
// debug tables, compiled to check that every literal name survives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "automaton_support.h"
#include "defines.h"
#include "files.h"
#include "mkpar.h"
#include "output.h"
#include "settings.h"
#include "skeleton.h"
#include "table_packer.h"
#include "table_writer.h"
#include "tables.h"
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
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// Points the output streams at temporary files: one stream, or a separate
// code stream for a split run.
struct Streams {
    CodeWriter code;
    explicit Streams(bool split) {
        output_file = tmpfile();
        code_file = split ? tmpfile() : output_file;
        defines_file = tmpfile();
        rflag = split;
        lflag = 0;
        code = CodeWriter{code_file, output_file};
    }
    ~Streams() {
        if (code_file != output_file) fclose(code_file);
        fclose(output_file);
        fclose(defines_file);
        output_file = code_file = defines_file = nullptr;
        rflag = 0;
        lflag = 0;
    }
    std::string output() const { return contents(output_file); }
    std::string code_text() const { return contents(code_file); }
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
            Actions actions;
            actions.defred.assign(c.n, 0);
            actions.default_reads.assign(c.n, 0);
            // Rule numbers in the table are offset by two; 0 means none.
            for (int s = 1; s < c.n; ++s) actions.defred[s] = static_cast<short>(s + 2);
            output_yydefred(streams.code, actions);
            // A split run defines the tables for the code file to link against.
            const std::string head = split ? "extern const short yydefred[] = {"
                                           : "static const short yydefred[] = {";
            EXPECT_EQ(streams.output(), head + pad + c.text);
            EXPECT_EQ(streams.code.outline, split ? 0 : c.lines);
        }
    }
}

// A default reduction taken after the lookahead (lr.default-reduction most)
// goes to yydefault and leaves its state's yydefred entry 0; yyrsingle has
// the one rule a state reduces by on lookaheads, its default left out.
TEST(ShortTable, DefaultsAfterTheLookaheadAndSingleReductions) {
    Streams streams(false);
    Actions actions;
    actions.defred = {0, 5, 6, 0, 0};
    actions.default_reads = {0, 0, 1, 0, 0};
    // Lists by state: 0 and 1 empty; 2 rule 7 besides its default 6; 3 a
    // shift and rule 8 on two tokens; 4 rules 8 and 9, and a suppressed 10.
    actions.records = {{3, 7, 2, 0}, {4, 7, 2, 0}, {5, 6, 2, 0}, {3, 9, 1, 0}, {4, 8, 2, 0},
                       {5, 8, 2, 0}, {3, 8, 2, 0}, {4, 9, 2, 0}, {5, 10, 2, 1}};
    actions.first = {0, 0, 0, 3, 6, 9};
    output_yydefred(streams.code, actions);
    output_yydefault(streams.code, actions);
    output_yyrsingle(streams.code, actions);
    const std::string out = streams.output();
    EXPECT_NE(out.find("yydefred[] = {                                      0,\n"
                       "    3,    0,    0,    0,\n};"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("yydefault[] = {                                     0,\n"
                       "    0,    4,    0,    0,\n};"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("yyrsingle[] = {                                     0,\n"
                       "    0,    5,    6,    0,\n};"),
              std::string::npos)
        << out;
}

TEST(ShortTable, RuleTablesUseTheLeftSideValueAndLength) {
    // $accept : goal $end ; goal : A goal B ; goal : ;
    Grammar g;
    g.symbol_value = {0, 256, 257, 258, -1, 0};
    g.start_symbol = 4;
    g.nrules = 5;
    g.rlhs = {0, 0, 4, 5, 5};
    g.rrhs = {0, 0, 1, 4, 8, 9};
    Streams streams(false);
    output_rule_data(streams.code, g);
    std::string pad(40, ' ');
    EXPECT_EQ(streams.output(), "static const short yylhs[] = {" + pad + "-1,\n    0,    0,\n};\n" +
                                    "static const short yylen[] = {" + pad + " 2,\n    3,    0,\n};\n");
    EXPECT_EQ(streams.code.outline, 6);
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
    Grammar g;
    // A string literal that spells a keyword or an alternative token of
    // C++ gets no macro, which would break every use of the word.
    g.ntokens = 9;
    g.set_symbol_names(
        {"$end", "error", "NUM", "'+'", "\"while\"", "\"a b\"", "Z9", "\"until\"", "\"and\""});
    g.symbol_value = {0, 256, 257, 43, 258, 259, 300, 260, 261};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix);
        Streams streams(false);
        file_prefix = c.prefix;
        symbol_prefix = "yy";
        output_defines(streams.code, g);
        const std::string guard = c.guard;
        std::string h = streams.defines();
        EXPECT_EQ(h.substr(0, h.find("#ifdef")), "#ifndef " + guard + "\n#define " + guard + "\n");
        EXPECT_NE(h.find("#endif\n#endif\n#define NUM 257\n#define Z9 300\n#define until 260\nclass "
                         "yyParser{\n"),
                  std::string::npos)
            << h;
        EXPECT_EQ(streams.code_text(), std::string("#include \"") + c.prefix +
                                           ".tab.h\"\n#define YYERRCODE 256\n");
        EXPECT_EQ(streams.code.outline, 2);
    }
    file_prefix = "y";
    symbol_prefix = nullptr;
}

// ---------------------------------------------------------------- packing

struct Vec {
    int slot;
    std::vector<short> keys;
    std::vector<short> entries;
};

// Sets a slot as token_actions and save_column leave it.
void set_vector(TablePacker &p, const Vec &v) {
    int n = static_cast<int>(v.keys.size());
    p.froms[v.slot] = new_short_array(n);
    p.tos[v.slot] = new_short_array(n);
    std::copy(v.keys.begin(), v.keys.end(), p.froms[v.slot].get());
    std::copy(v.entries.begin(), v.entries.end(), p.tos[v.slot].get());
    short lo = 32767, hi = 0;
    for (short k : v.keys) {
        lo = std::min(lo, k);
        hi = std::max(hi, k);
    }
    p.tally[v.slot] = static_cast<short>(n);
    p.width[v.slot] = hi - lo + 1;
}

TablePacker packer(int states, int vars, const std::vector<Vec> &vecs) {
    TablePacker p(states, vars);
    for (const auto &v : vecs) set_vector(p, v);
    return p;
}

template <typename T>
std::vector<T> first(const std::vector<T> &v, int n) {
    return std::vector<T>(v.begin(), v.begin() + n);
}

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
    TablePacker p = packer(c.states, c.vars, c.vecs);
    p.sort_actions();
    p.pack_table();
    EXPECT_EQ(first(p.order, p.nentries), c.order);
    EXPECT_EQ(p.base, c.base);
    EXPECT_EQ(first(p.table, p.high + 1), c.table);
    EXPECT_EQ(first(p.check, p.high + 1), c.check);
    EXPECT_EQ(p.maxtable, 1000);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Pack, testing::ValuesIn(kPackCases),
                         [](const testing::TestParamInfo<PackCase> &i) { return i.param.name; });

TEST(Pack, WidestFirstThenFullestThenSlotOrder) {
    TablePacker p = packer(4, 1, {{0, {1, 3}, {1, 1}},
                                  {1, {1, 5}, {1, 1}},
                                  {2, {1, 2, 3}, {1, 1, 1}},
                                  {3, {2, 4}, {2, 2}},
                                  {5, {7}, {1}},
                                  {6, {1, 2, 3, 5}, {3, 3, 3, 3}}});
    p.sort_actions();
    EXPECT_EQ(first(p.order, p.nentries), (std::vector<int>{6, 1, 2, 0, 3, 5}));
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
        TablePacker p = packer(1, 1, {{0, {0, c.far_key}, {4, 5}}});
        p.sort_actions();
        p.pack_table();
        EXPECT_EQ(p.maxtable, c.capacity);
        ASSERT_EQ(static_cast<int>(p.table.size()), p.maxtable);
        ASSERT_EQ(static_cast<int>(p.check.size()), p.maxtable);
        EXPECT_EQ(p.base[0], 1);
        EXPECT_EQ(p.high, c.far_key + 1);
        EXPECT_EQ(p.table[c.far_key + 1], 5);
        EXPECT_EQ(p.check[c.far_key + 1], c.far_key);
        for (int i = 2; i <= c.far_key; ++i) {
            ASSERT_EQ(p.table[i], 0) << i;
            ASSERT_EQ(p.check[i], -1) << i;
        }
        EXPECT_EQ(p.check[p.maxtable - 1], c.far_key + 1 == p.maxtable - 1 ? c.far_key : -1);
    }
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
    TablePacker p(8, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.targets));
        // Symbol 3 is the only nonterminal with gotos in this map.
        Lookaheads la;
        la.goto_map = {0, 0, 0, 0, static_cast<short>(c.targets.size())};
        la.to_state = c.targets;
        EXPECT_EQ(p.default_goto(la, 3), c.expect);
        // The counts are cleared for the next symbol.
        EXPECT_EQ(p.state_count, std::vector<short>(8, 0));
    }
}

TEST(Goto, ColumnLeavesOutTheDefault) {
    // Gotos on symbol 5 (value 1): 1->4, 2->7, 5->4, 6->7.
    Grammar g;
    g.symbol_value = {0, 256, 257, -1, 0, 1};
    Lookaheads la;
    la.goto_map = {0, 0, 0, 0, 0, 0, 4};
    la.from_state = {1, 2, 5, 6};
    la.to_state = {4, 7, 4, 7};
    TablePacker p(8, 3);
    p.save_column(g, la, 5, 4);
    int slot = 2 * 8 + 1;
    ASSERT_EQ(p.tally[slot], 2);
    EXPECT_EQ(p.width[slot], 5);
    EXPECT_EQ(std::vector<short>(p.froms[slot].get(), p.froms[slot].get() + 2),
              (std::vector<short>{2, 6}));
    EXPECT_EQ(std::vector<short>(p.tos[slot].get(), p.tos[slot].get() + 2),
              (std::vector<short>{7, 7}));
    p.save_column(g, la, 5, 7);
    EXPECT_EQ(std::vector<short>(p.froms[slot].get(), p.froms[slot].get() + 2),
              (std::vector<short>{1, 5}));
}

// ---------------------------------------------------------------- state symbols

// The codes of yystos: tokens by their code, nonterminals above the highest
// token code; only a grammar with destructors gets them.
TEST(StateSymbols, TokensByCodeNonterminalsAboveTheHighestToken) {
    automaton_test::Grammar rules = automaton_test::parse_grammar({"a", "b"}, "s : a t b | ; t : a ;");
    for (bool destructors : {false, true}) {
        SCOPED_TRACE(destructors);
        ::Grammar g = automaton_test::install(rules);
        if (destructors) g.destructor_groups.push_back({1, "{}", {2}});
        Automaton a = lr0(g);
        Lookaheads la = lalr(g, a);
        Actions actions;
        Tables t;
        Captured c = capture([&] {
            actions = make_parser(g, a, la);
            t = pack_tables(g, la, actions);
        });
        ASSERT_EQ(c.status, 0) << c.err;
        EXPECT_EQ(t.nstates, a.nstates);
        EXPECT_EQ(static_cast<int>(t.dgoto.size()), g.nvars - 1);
        EXPECT_EQ(static_cast<int>(t.base.size()), 2 * a.nstates + g.nvars);
        if (!destructors) {
            EXPECT_TRUE(t.state_symbols.empty());
            continue;
        }
        // Token values are 257, 258; the goal s is value 0, t value 1.
        ASSERT_EQ(static_cast<int>(t.state_symbols.size()), a.nstates);
        for (int s = 0; s < a.nstates; ++s) {
            int sym = a.accessing_symbol[s];
            int want = sym < g.ntokens ? g.symbol_value[sym] : 258 + 1 + g.symbol_value[sym];
            EXPECT_EQ(t.state_symbols[s], want) << "state " << s;
        }
    }
}

struct StosCase {
    std::vector<int> codes;
    const char *text;
};

TEST(StateSymbols, TableIsIntOnlyWhenACodePassesSixteenBits) {
    const StosCase cases[] = {
        {{}, ""},
        {{0, 300, 32767}, "static const short yystos[] = {\n    0,  300,32767,\n};\n"},
        {{0, 32768}, "static const int yystos[] = {\n    0,32768,\n};\n"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "static const short yystos[] = {\n    0,    1,    2,    3,    4,    5,    6,    7,    8,"
         "    9,\n   10,\n};\n"},
    };
    Grammar g;
    for (const auto &c : cases) {
        Streams streams(false);
        Tables t;
        t.state_symbols = c.codes;
        output_runtime(streams.code, g, t);
        std::string text = streams.code_text();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(streams.code.outline, newlines(text));
    }
}

// ---------------------------------------------------------------- split run

TEST(SplitRun, DeclarationsNameTheTypeOfEachDefinition) {
    Streams streams(true);
    Grammar g;
    Tables t;
    t.packed_types[0].type = "int";  // yysindex
    t.packed_types[2].type = "int";  // yygindex
    output_table_declarations(streams.code, g, t);
    const std::string text = streams.code_text();
    EXPECT_EQ(text,
              "extern const short yylhs[];\n"
              "extern const short yylen[];\n"
              "extern const short yydefred[];\n"
              "extern const short yyrsingle[];\n"
              "extern const short yydgoto[];\n"
              "extern const int yysindex[];\n"
              "extern const short yyrindex[];\n"
              "extern const int yygindex[];\n"
              "extern const short yytable[];\n"
              "extern const short yycheck[];\n"
              "#if YYDEBUG\n"
              "extern const char *yyname[];\n"
              "extern const char *yyrule[];\n"
              "#endif\n");
    EXPECT_EQ(streams.code.outline, newlines(text));
    EXPECT_STREQ(t.type_of("yygindex"), "int");
    EXPECT_STREQ(t.type_of("yytable"), "short");
    EXPECT_STREQ(t.type_of("yyname"), "short");
}

// ---------------------------------------------------------------- skeleton lines

const char *const kMarkedSection[] = {
    "plain",
    "@[locations] with locations",
    "@[!locations] without locations",
    "@[destructors && locations] destructors and locations",
    "@[destructors&&!locations]  destructors without locations",
    "@[parse_params] Parser::Parser($(PARAMS)) : $(INITS)",
    "@[!parse_params] Parser::Parser()",
    "@[lex_args] yylex($(LEX))",
    "@[!lex_args] yylex()",
    "@[error_args] yyerror($(ERR)\"m\")",
    "@[!error_args] yyerror(\"m\")",
    nullptr,
};

struct MarkedCase {
    const char *name;
    bool locations, destructors, params, lex_params;
    const char *text;
};

TEST(Skeleton, ConditionalLinesFollowTheGrammarsDeclarations) {
    const MarkedCase cases[] = {
        {"plain", false, false, false, false,
         "plain\nwithout locations\nParser::Parser()\nyylex()\nyyerror(\"m\")\n"},
        {"locations_and_destructors", true, true, false, false,
         "plain\nwith locations\ndestructors and locations\nParser::Parser()\nyylex()\n"
         "yyerror(yylloc, \"m\")\n"},
        // The text after the blank that ends the condition is kept as it
        // is, blanks included.
        {"destructors_only", false, true, false, false,
         "plain\nwithout locations\n destructors without locations\nParser::Parser()\nyylex()\n"
         "yyerror(\"m\")\n"},
        // The constructor's parameters are renamed so that they do not hide
        // the members.
        {"parse_parameters", false, false, true, false,
         "plain\nwithout locations\n"
         "Parser::Parser(int *yyarg_count, Context *yyarg_ctx) : count(yyarg_count), "
         "ctx(yyarg_ctx)\nyylex()\nyyerror(count, ctx, \"m\")\n"},
        // Only the second parameter goes to yylex.
        {"lex_parameter", true, false, true, true,
         "plain\nwith locations\n"
         "Parser::Parser(int *yyarg_count, Context *yyarg_ctx) : count(yyarg_count), "
         "ctx(yyarg_ctx)\nyylex(ctx)\nyyerror(yylloc, count, ctx, \"m\")\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Grammar g;
        g.locations_used = c.locations;
        if (c.destructors) g.destructor_groups.push_back({1, "{}", {2}});
        if (c.params) g.parse_params = {{"int *count", 5, 5}, {"Context *ctx", 9, 3}};
        if (c.lex_params) g.lex_params = {1};
        Streams streams(false);
        write_section(streams.code, g, kMarkedSection);
        EXPECT_EQ(streams.code_text(), c.text);
        EXPECT_EQ(streams.code.outline, newlines(c.text));
    }
    // Without a grammar, as for one that declares none of the options.
    Streams streams(false);
    write_section(streams.code, kMarkedSection);
    EXPECT_EQ(streams.code_text(), cases[0].text);
    EXPECT_EQ(streams.code.outline, newlines(cases[0].text));
}

// ---------------------------------------------------------------- trailing text

struct TrailerCase {
    const char *name;
    bool has_trailer;
    std::string line;  // the rest of the marker's line
    std::string rest;  // what follows in the grammar stream
    bool no_lines;     // -l
    std::string text;
};

// Every return directive names the line that follows it.
void expect_directives_point_at_the_next_line(const std::string &code) {
    int lineno = 1;
    size_t at = 0;
    while (at < code.size()) {
        size_t nl = code.find('\n', at);
        if (nl == std::string::npos) nl = code.size();
        std::string line = code.substr(at, nl - at);
        const std::string tail = " \"y.tab.c\"";
        if (line.rfind("#line ", 0) == 0 && line.size() > tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
            EXPECT_EQ(atoi(line.c_str() + 6), lineno + 1) << line;
        }
        ++lineno;
        at = nl + 1;
    }
}

TEST(Trailer, CopiedFromTheMarkersLineAndTheStream) {
    const TrailerCase cases[] = {
        {"none", false, "", "int y;\n", false, ""},
        {"marker_ends_the_file", true, "\n", "", false, ""},
        {"next_lines", true, "\n", "int y;\n", false,
         "#line 6 \"g.y\"\nint y;\n#line 4 \"y.tab.c\"\n"},
        {"blank_lines", true, "\n", "\n\n", false, "#line 6 \"g.y\"\n\n\n#line 5 \"y.tab.c\"\n"},
        {"rest_of_marker_line", true, " int x;\n", "", false,
         "#line 5 \"g.y\"\n int x;\n#line 4 \"y.tab.c\"\n"},
        {"last_line_without_newline", true, " int x;\n", "int y;", false,
         "#line 5 \"g.y\"\n int x;\nint y;\n#line 5 \"y.tab.c\"\n"},
        {"null_byte_kept", true, std::string(" a\0b\n", 5), "", false,
         "#line 5 \"g.y\"\n" + std::string(" a\0b\n", 5) + "#line 4 \"y.tab.c\"\n"},
        {"without_line_directives", true, " int x;\n", "int y;", true, " int x;\nint y;\n"},
    };
    const char *saved_name = input_file_name;
    char *saved_code_name = code_file_name;
    input_file_name = "g.y";
    code_file_name = const_cast<char *>("y.tab.c");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Streams streams(false);
        lflag = c.no_lines;
        input_file = tmpfile();
        fwrite(c.rest.data(), 1, c.rest.size(), input_file);
        rewind(input_file);
        Grammar g;
        g.has_trailer = c.has_trailer;
        g.trailer_lineno = 5;
        g.trailer_line = c.line;
        output_trailing_text(streams.code, g);
        fclose(input_file);
        input_file = nullptr;
        std::string text = streams.code_text();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(streams.code.outline, newlines(text));
        expect_directives_point_at_the_next_line(text);
    }
    input_file_name = saved_name;
    code_file_name = saved_code_name;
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

// $accept : s $end ; s : every token ; s : ;
Grammar debug_grammar() {
    Grammar g;
    std::vector<std::string> names = {"$end", "error"};
    g.symbol_value = {0, 256};
    for (const auto &l : kLiterals) {
        names.push_back(l.stored);
        g.symbol_value.push_back(static_cast<short>(l.value));
    }
    g.ntokens = static_cast<int>(names.size());
    names.push_back("$accept");
    names.push_back("s");
    g.symbol_value.push_back(-1);
    g.symbol_value.push_back(0);
    g.set_symbol_names(names);
    g.nsyms = static_cast<int>(names.size());
    g.start_symbol = g.ntokens;
    g.ritem = {-1, static_cast<short>(g.ntokens + 1), 0, -2};
    for (int t = 2; t < g.ntokens; ++t) g.ritem.push_back(static_cast<short>(t));
    g.ritem.push_back(-3);
    g.ritem.push_back(-4);
    g.rlhs = {0, 0, static_cast<short>(g.ntokens), static_cast<short>(g.ntokens + 1),
              static_cast<short>(g.ntokens + 1)};
    g.rrhs = {0, 0, 1, 4, static_cast<short>(g.ritem.size() - 1),
              static_cast<short>(g.ritem.size())};
    g.nrules = 5;
    return g;
}

Actions debug_actions() {
    Actions a;
    a.final_state = 1;
    return a;
}

TEST(Debug, EveryLineCountedAndNameLinesWrapAt80) {
    const Grammar g = debug_grammar();
    const Actions actions = debug_actions();
    tflag = 0;
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        Streams streams(split);
        output_debug(streams.code, g, actions);
        std::string out = streams.output();
        std::string code = streams.code_text();
        EXPECT_EQ(streams.code.outline, newlines(code));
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
    const Grammar g = debug_grammar();
    tflag = 0;
    Streams streams(false);
    output_debug(streams.code, g, debug_actions());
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
    const Grammar g = debug_grammar();
    const Actions actions = debug_actions();
    for (int t : {0, 1}) {
        Streams streams(true);
        tflag = static_cast<char>(t);
        output_debug(streams.code, g, actions);
        std::string lines = "#ifndef YYDEBUG\n#define YYDEBUG " + std::to_string(t) + "\n#endif\n";
        EXPECT_NE(streams.code_text().find(lines), std::string::npos);
        EXPECT_EQ(streams.output().rfind(lines, 0), 0u);
        tflag = 0;
    }
}

}  // namespace
