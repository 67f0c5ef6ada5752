// The grammar reader run on small grammars from a temporary file: the packed
// Grammar it returns, the three work files, the #ident lines, the trailing
// section it hands on, the warnings on the error stream, the diagnostics that
// end a read and the limits of the 16-bit numbers.  The exact texts of the
// diagnostics with their echoed lines are pinned by the reader-* fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "error.h"
#include "files.h"
#include "grammar.h"
#include "reader.h"
#include "settings.h"
#include "skeleton.h"
#include "stderr_capture.h"
#include "verbose.h"

namespace {

// Everything one read leaves behind, copied out of the global streams by read() before it closes
// them, so that a test compares plain strings and can hold several results at once. When a
// diagnostic ends the read, g stays as default-constructed, status is set and the strings hold
// what had been written up to then.
struct ReadResult {
    Grammar g;
    int status = 0;       // the status of the diagnostic that ended the read, else 0
    std::string err;      // standard error
    std::string text;     // text work file
    std::string uni;      // union work file
    std::string action;   // action work file
    std::string output;   // output file
    std::string code;     // code file when it is separate (-r)
    int outline = 0;      // the code writer's line count after the read
    std::string verbose;  // verbose file (-v): the rule listing
    std::string rest;     // what the grammar stream still holds
};

// The flush pushes out what the reader has written but stdio still buffers, and the rewind makes
// the whole file readable from its first byte, wherever the position stood. Bytes are appended by
// count, so a NUL does not cut the text short. The stream stays open and the caller closes it.
std::string drain(FILE *f) {
    std::string s;
    // read() leaves verbose_file null when the flags lack "v", and its drain then has to give an
    // empty string.
    if (f == nullptr) return s;
    fflush(f);
    rewind(f);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// Writes by length and not as a C string, since some tests put NUL bytes into the grammar. The
// stream is handed back at its start, ready to be read, and the caller owns it.
FILE *file_with(const std::string &content) {
    FILE *f = tmpfile();
    if (f == nullptr) abort();
    fwrite(content.data(), 1, content.size(), f);
    rewind(f);
    return f;
}

// Runs the reader over `grammar` with the flags named in `flags` ("l", "r",
// "v"; -d is always on, so the union work file is written).  A read that a
// diagnostic ends leaves its status; the error stream is captured either way.
// With "v" the rule listing of the grammar read is written as the driver
// writes it.
ReadResult read(const std::string &grammar, const std::string &flags = "") {
    // The reader takes its settings and streams from globals, so each call sets all of them anew.
    // A flag left over from an earlier read in the same process would otherwise change this one.
    myname = "tarn";
    input_file_name = "g.y";
    dflag = 1;
    lflag = flags.find('l') != std::string::npos;
    rflag = flags.find('r') != std::string::npos;
    vflag = flags.find('v') != std::string::npos;
    tflag = 0;
    input_file = file_with(grammar);
    action_file = tmpfile();
    text_file = tmpfile();
    union_file = tmpfile();
    output_file = tmpfile();
    // Without "r" the code and the output are one stream, so text meant for either lands in
    // r.output. The two closing steps at the end depend on this same distinction.
    FILE *code = rflag ? tmpfile() : output_file;
    verbose_file = vflag ? tmpfile() : nullptr;
    CodeWriter writer{code, output_file};

    ReadResult r;
    // A diagnostic that ends the run comes back here as c.ended with its status, and the test
    // process goes on. In that case neither the assignment to r.g nor the rule listing takes
    // place.
    tarn_test::Captured c = tarn_test::capture([&] {
        r.g = reader(writer);
        print_grammar(r.g);
    });
    if (c.ended) r.status = c.status;
    r.err = c.err;
    r.outline = writer.outline;
    // The work files must be drained before the loop below closes them. Each drain rewinds its own
    // stream only, so their order among themselves does not matter.
    r.text = drain(text_file);
    r.uni = drain(union_file);
    r.action = drain(action_file);
    r.output = drain(output_file);
    if (rflag) r.code = drain(code);
    r.verbose = drain(verbose_file);
    // The grammar stream is not rewound, unlike the drained ones: what counts is where the reader
    // left its position. The byte is held in an int so that a byte 255 is not taken for EOF.
    for (int c; (c = getc(input_file)) != EOF;) r.rest.push_back(static_cast<char>(c));
    // Besides being closed, each global is set back to null so that no pointer to a closed stream
    // outlives the call. verbose_file may be null already, hence the test.
    for (FILE **f : {&input_file, &action_file, &text_file, &union_file, &verbose_file}) {
        if (*f != nullptr) fclose(*f);
        *f = nullptr;
    }
    // When the code shares the output stream, this close is left out, because the next line closes
    // that stream and closing it twice is undefined.
    if (code != output_file) fclose(code);
    fclose(output_file);
    output_file = nullptr;
    return r;
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Searches tokens and nonterminals alike and returns the index of the first match, or -1 when the
// name is absent. Tests that use the result directly as an index rely on the grammar containing
// the name.
int symbol(const Grammar &g, const std::string &name) {
    for (int i = 0; i < g.nsyms; ++i)
        if (name == g.symbol_name[i]) return i;
    return -1;
}

// Turns the first n entries of a table into ints, so that tables of different element types
// compare with the same kind of literal and print readably. Nothing checks n against the table, so
// the caller has to keep it within the size.
template <class T>
std::vector<int> ints(const T *a, int n) {
    return std::vector<int>(a, a + n);
}

// Copies the names of the half-open range from .. to, so names(g, 2, g.ntokens) gives the tokens
// after $end and error.
std::vector<std::string> names(const Grammar &g, int from, int to) {
    return std::vector<std::string>(g.symbol_name.begin() + from, g.symbol_name.begin() + to);
}

// ---------------------------------------------------------------- the example grammar

const char kExample[] =
    "%token NUM PLUS\n"
    "%left PLUS\n"
    "%%\n"
    "expr : expr PLUS expr\n"
    "     | NUM\n"
    "     ;\n";

TEST(ReaderPack, ExampleGrammarPacksToItsTables) {
    ReadResult r = read(kExample);
    const Grammar &g = r.g;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // This stops the test on a wrong count, because the comparisons below read g.nsyms entries and
    // would run past the expected ones or past the table. The counts of rules and items are
    // asserted for the same reason.
    ASSERT_EQ(g.nsyms, 6);
    EXPECT_EQ(g.ntokens, 4);
    EXPECT_EQ(g.start_symbol, 4);
    EXPECT_EQ(g.nvars, 2);
    ASSERT_EQ(g.symbol_name.size(), 6u);
    EXPECT_EQ(names(g, 0, g.nsyms),
              (std::vector<std::string>{"$end", "error", "NUM", "PLUS", "$accept", "expr"}));
    // Tokens and nonterminals are numbered apart. $end is 0, error is 256 and the undeclared codes
    // follow from 257, while $accept gets -1 and the other nonterminals count up from 0.
    EXPECT_EQ(ints(g.symbol_value.data(), g.nsyms), (std::vector<int>{0, 256, 257, 258, -1, 0}));
    EXPECT_EQ(ints(g.symbol_prec.data(), g.nsyms), (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(ints(g.symbol_assoc.data(), g.nsyms), (std::vector<int>{0, 0, 0, ASSOC_LEFT, 0, 0}));
    ASSERT_EQ(g.nrules, 5);
    ASSERT_EQ(g.nitems, 10);
    // Every table has exactly its entries.
    EXPECT_EQ(g.ritem.size(), 10u);
    EXPECT_EQ(g.rlhs.size(), 5u);
    // One entry more than there are rules: the last one is the number of items, so rrhs[i + 1] -
    // rrhs[i] is the length of rule i with its end marker, even for the last rule.
    EXPECT_EQ(g.rrhs.size(), 6u);
    EXPECT_EQ(g.rprec.size(), 5u);
    EXPECT_EQ(g.rassoc.size(), 5u);
    EXPECT_EQ(g.rule_line.size(), 5u);
    // Each rule's symbols are followed by its own number negated. Rule 1 is just -1 at item 0,
    // rule 2 is expr $end -2 at items 1 to 3, rule 3 is expr PLUS expr -3 from item 4, and rule 4
    // is NUM -4 from item 8. These starts are the rrhs values below.
    EXPECT_EQ(ints(g.ritem.data(), g.nitems), (std::vector<int>{-1, 5, 0, -2, 5, 3, 5, -3, 2, -4}));
    EXPECT_EQ(ints(g.rlhs.data(), g.nrules), (std::vector<int>{0, 0, 4, 5, 5}));
    EXPECT_EQ(ints(g.rrhs.data(), g.nrules + 1), (std::vector<int>{0, 0, 1, 4, 8, 10}));
    // Rule 3 takes level 1 and left associativity from its PLUS. Rule 4 has only NUM, which was
    // declared without a level, so it stays at 0 and ASSOC_NONE.
    EXPECT_EQ(ints(g.rprec.data(), g.nrules), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_EQ(ints(g.rassoc.data(), g.nrules), (std::vector<int>{0, 0, 0, ASSOC_LEFT, ASSOC_NONE}));

    // "$accept" at 0, "$end" at 8, then the records in list order.
    const char pool[] = "$accept\0$end\0error\0NUM\0PLUS\0expr";
    // sizeof counts the NUL that ends the literal as well, which stands for the one after "expr".
    // The pool therefore holds 33 bytes and nothing after its last name.
    ASSERT_EQ(g.name_pool.size(), sizeof pool);
    EXPECT_EQ(std::string(g.name_pool.data(), g.name_pool.size()), std::string(pool, sizeof pool));
    // Compares addresses and not texts: the names have to point into the grammar's own pool.
    // "$accept" with its NUL takes 8 bytes, and "$end" with its NUL another 5, which puts "error"
    // at 13.
    EXPECT_EQ(g.symbol_name[0], g.name_pool.data() + 8);
    EXPECT_EQ(g.symbol_name[4], g.name_pool.data());
    EXPECT_EQ(g.symbol_name[1], g.name_pool.data() + 13);

    // A plain grammar declares nothing else.
    EXPECT_EQ(g.expect_sr, -1);
    // -1 stands for a count that was not declared, which keeps it apart from a declared 0 such as
    // the one %expect-rr gives in RuleLinesAfterTheRuntimeDeclarations.
    EXPECT_EQ(g.expect_rr, -1);
    EXPECT_FALSE(g.unionized);
    EXPECT_EQ(g.ntags, 0);
    EXPECT_FALSE(g.locations_used);
    EXPECT_TRUE(g.parse_params.empty());
    EXPECT_TRUE(g.lex_params.empty());
    EXPECT_TRUE(g.destructor_groups.empty());
    EXPECT_FALSE(g.has_trailer);
    EXPECT_EQ(r.action, "");
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.outline, 0);
}

TEST(ReaderPack, ExampleRuleListing) {
    ReadResult r = read(kExample, "v");
    // The listing numbers rules from the $accept rule, which is rule 2 in the tables, so a printed
    // number is the table's number less 2. The case labels of the actions use the same numbering.
    EXPECT_EQ(r.verbose,
              "   0  $accept : expr $end\n"
              "\n"
              "   1  expr : expr PLUS expr\n"
              "   2       | NUM\n");
}

// One process reads two grammars: each result keeps its own tables, and the
// second read starts from nothing the first one left.
TEST(ReaderPack, TwoGrammarsInOneProcess) {
    // The first grammar has a tag, a precedence level and a generated name, and the second has
    // none of these. Anything carried over would show in the second one's ntags, names or values.
    ReadResult first = read("%token <v> A\n%type <v> s\n%left '+'\n%%\ns : A '+' { $$ = $1; } s | A ;\n");
    ReadResult second = read("%%\nt : u ;\nu : ;\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(names(first.g, 0, first.g.nsyms),
              (std::vector<std::string>{"$end", "error", "A", "'+'", "$accept", "s", "$$1"}));
    EXPECT_EQ(first.g.ntags, 1);
    EXPECT_EQ(ints(first.g.symbol_prec.data(), first.g.nsyms), (std::vector<int>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(names(second.g, 0, second.g.nsyms),
              (std::vector<std::string>{"$end", "error", "$accept", "t", "u"}));
    EXPECT_EQ(second.g.ntags, 0);
    EXPECT_EQ(ints(second.g.symbol_value.data(), second.g.nsyms), (std::vector<int>{0, 256, -1, 0, 1}));
    // The generated names start again from $$1.
    ReadResult third = read("%%\nx : { a } x { b } ;\n");
    EXPECT_EQ(third.err, "");
    // $end, error, $accept and x take 0 to 3, so the one generated name is symbol 4. The action {
    // b } ends its rule and needs no symbol of its own.
    EXPECT_EQ(symbol(third.g, "$$1"), 4);
    // A grammar moves with its pool.
    Grammar moved = std::move(first.g);
    // The names are raw pointers into name_pool, so they stay valid only because the move hands
    // over the pool's storage with them. The next check makes sure that they point into the new
    // owner's pool.
    EXPECT_STREQ(moved.symbol_name[6], "$$1");
    EXPECT_EQ(moved.symbol_name[4], moved.name_pool.data());
}

// ---------------------------------------------------------------- rule listing

struct ListingCase {
    // One grammar and the exact listing it must give. The name becomes part of the test's name, so
    // it has to be unique within the table and made of letters, digits and underscores.
    const char *name;
    const char *grammar;
    const char *listing;
};

// Neighbouring rules with one left side are listed as alternatives even if the grammar writes them
// apart, as the two rules for s show. In groups_recur, B stands between the two rules for A, so
// the second one starts a new group with its left side printed again. In embedded_actions the
// empty rules $$2 and $$3 get numbers 3 and 4, ahead of rule 5, which uses them.
const ListingCase kListings[] = {
    {"empty_then_alternative", "%token b\n%%\nA : | b ;\n",
     "   0  $accept : A $end\n\n   1  A :\n   2    | b\n"},
    {"colon_on_next_line_starts_rule", "%token a\n%%\nA : B\nB\n  : a\n",
     "   0  $accept : A $end\n\n   1  A : B\n\n   2  B : a\n"},
    {"groups_recur", "%%\nA : B ;\nB : ;\nA : ;\n",
     "   0  $accept : A $end\n\n   1  A : B\n\n   2  B :\n\n   3  A :\n"},
    {"dollar_name_first_lhs", "%%\n$x : ;\n", "   0  $accept : $x $end\n\n   1  $x :\n"},
    {"embedded_actions", "%token a b\n%%\nA : a { x } b { y } ;\nB : { p } a { q } { r } ;\n",
     "   0  $accept : A $end\n\n   1  $$1 :\n\n   2  A : a $$1 b\n\n   3  $$2 :\n\n"
     "   4  $$3 :\n\n   5  B : $$2 a $$3\n"},
    {"literals_and_separators", "%%\ns : '+' , \"<=\" ; s : 'a' \"a\"\n",
     "   0  $accept : s $end\n\n   1  s : '+' \"<=\"\n   2    | 'a' 'a'\n"},
    {"start_declared_later_in_rules", "%token a\n%%\n%start B\nA : a ;\nB : A ;\n",
     "   0  $accept : B $end\n\n   1  A : a\n\n   2  B : A\n"},
};

// GoogleTest finds this overload by the argument's type and uses it in its messages. Without it,
// the parameter would be printed as the raw bytes of its pointers.
void PrintTo(const ListingCase &c, std::ostream *os) { *os << c.name; }

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, MatchesRules) {
    ReadResult r = read(GetParam().grammar, "v");
    // The status is not tested separately: a read that a diagnostic ends never reaches the
    // printing of the rules, so its empty listing fails here.
    EXPECT_EQ(r.verbose, GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(Reader, Listing, testing::ValuesIn(kListings),
                         [](const testing::TestParamInfo<ListingCase> &i) { return i.param.name; });

TEST(ReaderPack, EmbeddedActionSymbolsAndPositions) {
    ReadResult r = read("%token a b\n%%\nA : a { x } b { y } ;\nB : { p } a { q } { r } ;\n");
    const Grammar &g = r.g;
    // Each action is labelled with its own rule's number minus 2.
    EXPECT_EQ(r.action,
              "case 1:\n#line 3 \"g.y\"\n{ x }\nbreak;\n"
              "case 2:\n#line 3 \"g.y\"\n{ y }\nbreak;\n"
              "case 3:\n#line 4 \"g.y\"\n{ p }\nbreak;\n"
              "case 4:\n#line 4 \"g.y\"\n{ q }\nbreak;\n"
              "case 5:\n#line 4 \"g.y\"\n{ r }\nbreak;\n");
    // Generated nonterminals sit in list order where they were created.
    EXPECT_EQ(names(g, g.start_symbol, g.nsyms),
              (std::vector<std::string>{"$accept", "A", "$$1", "B", "$$2", "$$3"}));
    // Values follow the order of the symbols from $accept on, and generated nonterminals are
    // counted like written ones: A is 0, $$1 is 1, B is 2.
    EXPECT_EQ(ints(g.symbol_value.data() + g.start_symbol, g.nvars),
              (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    int A = symbol(g, "A"), B = symbol(g, "B"), a = symbol(g, "a"), b = symbol(g, "b");
    int g1 = symbol(g, "$$1"), g2 = symbol(g, "$$2"), g3 = symbol(g, "$$3");
    // Rule 3 is the empty $$1 and consists of its marker alone, and rule 4 is A : a $$1 b. Both
    // actions inside B come first as rules 5 and 6, then B itself is rule 7. Its last action { r }
    // leaves no item, because an action at the end belongs to the rule.
    EXPECT_EQ(ints(g.ritem.data(), g.nitems),
              (std::vector<int>{-1, A, 0, -2, -3, a, g1, b, -4, -5, -6, g2, a, g3, -7}));
    EXPECT_EQ(ints(g.rlhs.data(), g.nrules),
              (std::vector<int>{0, 0, g.start_symbol, g1, A, g2, g3, B}));
    // An empty rule's first item is its own end marker.
    EXPECT_EQ(ints(g.rrhs.data(), g.nrules + 1), (std::vector<int>{0, 0, 1, 4, 5, 9, 10, 11, 15}));
}

// ---------------------------------------------------------------- literals

struct LiteralCase {
    const char *source;  // as written in the grammar
    const char *name;    // the symbol's name
    int value;           // its token code
};

// A literal of one byte is named in single quotes and has that byte as its value. Any other
// length, even none, is named in double quotes and takes the next free code, here 257. An octal
// escape ends after three digits, so '\1012' is the two bytes A and 2, while a hexadecimal one
// takes all its digits, so '\x0041' is still A. A backslash before a newline removes both.
const LiteralCase kLiterals[] = {
    {"'a'", "'a'", 97},
    {"\"a\"", "'a'", 97},
    {"'\\''", "'\\''", 39},
    {"'\"'", "'\"'", 34},
    {"\"a\\\"b\"", "\"a\\\"b\"", 257},
    {"'ab'", "\"ab\"", 257},
    {"'\\377'", "'\\377'", 255},
    {"'\\x41'", "'A'", 65},
    {"'\\x0041'", "'A'", 65},
    {"'\\0'", "'\\000'", 0},
    {"'\\101'", "'A'", 65},
    {"'\\1012'", "\"A2\"", 257},
    {"'\\8'", "'8'", 56},
    {"\"\"", "\"\"", 257},
    {"'\\n'", "'\\n'", 10},
    {"'\\\\'", "'\\\\'", 92},
    {"\"\\a\\b\\f\\n\\r\\t\\v\"", "\"\\a\\b\\f\\n\\r\\t\\v\"", 257},
    {"'\\177'", "'\\177'", 127},
    {"'\\001'", "'\\001'", 1},
    {"'\xc8'", "'\\310'", 200},
    {"\"'\"", "'\\''", 39},
    {"'\"\"'", "\"\\\"\\\"\"", 257},
    {"\"a\\\nb\"", "\"ab\"", 257},
    {"'\\q'", "'q'", 113},
};

TEST(ReaderScan, LiteralNamesAndValues) {
    for (const auto &c : kLiterals) {
        SCOPED_TRACE(c.source);
        // The literal stands both in the declaration and in the rule, so the name built from it
        // has to lead back to the same token. A second symbol would make ntokens 4.
        ReadResult r = read(std::string("%token ") + c.source + "\n%%\ns : " + c.source + " ;\n");
        const Grammar &g = r.g;
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(g.ntokens, 3);
        EXPECT_STREQ(g.symbol_name[2], c.name);
        EXPECT_EQ(g.symbol_value[2], c.value);
        // Items 0 to 3 belong to rules 1 and 2, so item 4 is the first symbol of the rule for s.
        // It must be the declared literal, symbol 2.
        EXPECT_EQ(g.ritem[4], 2);
    }
}

TEST(ReaderScan, QuoteStyleDoesNotMatter) {
    ReadResult r = read("%%\ns : 'a' \"a\" \"ab\" 'ab' ;\n");
    const Grammar &g = r.g;
    ASSERT_EQ(g.ntokens, 4);
    EXPECT_STREQ(g.symbol_name[2], "'a'");
    EXPECT_STREQ(g.symbol_name[3], "\"ab\"");
    // Four literals give two tokens: the spelling with either quote leads to the same symbol, 2
    // for the single byte and 3 for "ab".
    EXPECT_EQ(ints(g.ritem.data() + 4, 5), (std::vector<int>{2, 2, 3, 3, -3}));
}

// A read that a diagnostic ends: its status and a part of its message.
struct FailureCase {
    const char *grammar;
    const char *message;
};

// Runs each grammar by itself and looks for the message anywhere in the error stream, so the
// echoed source line and the position need not be given. Status 1 goes with the diagnostics marked
// "e"; the fatal ones marked "f" end with 2.
void expect_failures(const std::vector<FailureCase> &cases, int status = 1) {
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grammar);
        ReadResult r = read(c.grammar);
        EXPECT_EQ(r.status, status);
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }
}

TEST(ReaderScanErrors, IllegalEscapesAndUnterminatedLiterals) {
    // '\400' and '\x100' are both 256, one more than a byte holds. In the last case the backslash
    // joins the next line to the literal, but the input ends there, so the literal is still open.
    expect_failures({
        {"%token '\\400'\n", "illegal character"},
        {"%token '\\x100'\n", "illegal character"},
        {"%token '\\x'\n", "illegal character"},
        {"%token '\\xg'\n", "illegal character"},
        {"%token 'a\n'\n", "unterminated string"},
        {"%token 'a\\\n", "unterminated string"},
    });
}

// ---------------------------------------------------------------- names and keywords

TEST(ReaderScanErrors, ReservedNames) {
    // Besides the fixed names, "$$" followed by digits only is reserved, since embedded actions
    // get their names in that form. $$07 counts too, although a generated number has no leading
    // zero.
    for (const char *name : {".", "$accept", "$end", "$$1", "$$07"}) {
        SCOPED_TRACE(name);
        ReadResult r = read(std::string("%token ") + name + "\n%%\ns : ;\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  std::string("tarn: e - line 1 of \"g.y\", illegal use of reserved symbol ") + name +
                      "\n");
    }
}

TEST(ReaderScan, UnreservedDollarAndDotNames) {
    // These come close to the reserved names but are ordinary ones: $$ has no digits, $$1a has a
    // letter after the digit, and a dot is reserved only when it stands alone.
    ReadResult r = read("%token $$ $x x.y $$1a\n%%\ns : $$ $x x.y $$1a ;\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(names(r.g, 2, r.g.ntokens), (std::vector<std::string>{"$$", "$x", "x.y", "$$1a"}));
}

TEST(ReaderScan, NamesDifferingInCaseAreDifferent) {
    ReadResult r = read("%token a A\n%%\ns : a A a ;\n");
    ASSERT_EQ(r.g.ntokens, 4);
    EXPECT_EQ(ints(r.g.ritem.data() + 4, 4), (std::vector<int>{2, 3, 2, -3}));
}

struct KeywordCase {
    const char *decl;
    int prec;
    int assoc;
};

TEST(ReaderScan, KeywordSpellings) {
    // The case of the letters does not matter, a backslash can stand for the percent sign, and
    // some keywords have a one-character form. The %token spellings leave the symbol at level 0,
    // and each of the others opens level 1 as the first precedence line of its grammar.
    const KeywordCase cases[] = {
        {"%token", 0, ASSOC_NONE},      {"%Token", 0, ASSOC_NONE},
        {"%TERM", 0, ASSOC_NONE},       {"%0", 0, ASSOC_NONE},
        {"\\token", 0, ASSOC_NONE},     {"%left", 1, ASSOC_LEFT},
        {"%Left", 1, ASSOC_LEFT},       {"%<", 1, ASSOC_LEFT},
        {"\\left", 1, ASSOC_LEFT},      {"%right", 1, ASSOC_RIGHT},
        {"%>", 1, ASSOC_RIGHT},         {"%nonassoc", 1, ASSOC_NONASSOC},
        {"%BINARY", 1, ASSOC_NONASSOC}, {"%2", 1, ASSOC_NONASSOC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decl);
        ReadResult r = read(std::string(c.decl) + " X\n%%\ns : X ;\n");
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(symbol(r.g, "X"), 2);
        EXPECT_EQ(r.g.symbol_prec[2], c.prec);
        EXPECT_EQ(r.g.symbol_assoc[2], c.assoc);
    }
}

TEST(ReaderScan, SectionMarkSpellings) {
    for (const char *mark : {"%%", "%\\", "\\%", "\\\\"}) {
        SCOPED_TRACE(mark);
        ReadResult r = read(std::string("%token X\n") + mark + "\ns : X ;\n" + mark + " tail\n");
        EXPECT_EQ(r.err, "");
        // Rules 0 to 2 exist in every packed grammar, and s : X is rule 3. A first mark that was
        // not recognised, or a second one read as part of the rules, could not give this count.
        EXPECT_EQ(r.g.nrules, 4);
        // The trailing text starts right after the second mark.
        ASSERT_TRUE(r.g.has_trailer);
        EXPECT_EQ(r.g.trailer_line, " tail\n");
        EXPECT_EQ(r.g.trailer_lineno, 4);
    }
}

// The trailing section as the code generator finds it: the rest of the line
// of the second mark with its newline and that line's number, and the
// grammar stream at the start of the next line.
struct TrailerCase {
    const char *name;
    // A std::string and not a C string, because one case has a NUL in the middle of the trailing
    // text.
    std::string grammar;
    bool has_trailer;
    std::string line;
    int lineno;
    std::string rest;
};

TEST(ReaderScan, TrailingSection) {
    // The line always ends with a newline, one being supplied when the input stops without it: "%%
    // x" at the end gives " x\n". The lengths 17 and 5 count the bytes of the literals with their
    // inner NUL, which a plain conversion from a C string would stop at. Without a second mark the
    // line is empty and its number 0.
    const TrailerCase cases[] = {
        {"rest_of_line_and_lines_after", "%%\ns : ;\n%% int x; /* c */\nint y;\n\nz\n", true,
         " int x; /* c */\n", 3, "int y;\n\nz\n"},
        {"mark_ends_its_line", "%%\ns : ;\n%%\nint y;\n", true, "\n", 3, "int y;\n"},
        {"mark_on_last_line_without_newline", "%%\ns : ;\n%%", true, "\n", 3, ""},
        {"text_on_last_line_without_newline", "%%\ns : ;\n%% x", true, " x\n", 3, ""},
        {"mark_after_a_rule_on_its_line", "%%\ns : a ; %%x\ny\n", true, "x\n", 2, "y\n"},
        {"nul_and_high_bytes_kept", std::string("%%\ns : ;\n%%a\0b\xff\nc", 17), true,
         std::string("a\0b\xff\n", 5), 3, "c"},
        {"no_second_mark", "%%\ns : ;\n", false, "", 0, ""},
        {"no_second_mark_nor_newline", "%%\ns : a", false, "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult r = read(c.grammar);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.g.has_trailer, c.has_trailer);
        EXPECT_EQ(r.g.trailer_line, c.line);
        EXPECT_EQ(r.g.trailer_lineno, c.lineno);
        // The remaining input shows that the reader took the mark's line whole and nothing of the
        // next, so whoever copies the trailer can go on reading from the same stream.
        EXPECT_EQ(r.rest, c.rest);
    }
}

// The YYERROR path of the skeleton is written only for a grammar whose
// actions or %{ %} blocks name the macro as a word of code, and the text of
// those blocks is copied as it was.
TEST(ReaderScan, ErrorMacroNamedInCode) {
    struct Case {
        const char *name;
        std::string grammar;
        bool used;
    };
    // Only whole words count: YYERRORS, MY_YYERROR and YYERROR_X are different identifiers. A
    // #define in a text block counts as a use, so an action that reaches the macro only through
    // FAIL is still covered. Comments, strings, grammar symbols and the trailing section do not
    // count.
    const Case cases[] = {
        {"in_an_action", "%%\ns : 'a' { YYERROR; } ;\n", true},
        {"in_a_nested_block", "%%\ns : 'a' { if (1) { YYERROR; } } ;\n", true},
        {"in_a_text_block", "%{\n#define FAIL YYERROR\n%}\n%%\ns : 'a' { FAIL; } ;\n", true},
        {"at_the_end_of_a_text_block", "%{ x YYERROR%}\n%%\ns : 'a' ;\n", true},
        {"none", "%%\ns : 'a' { YYABORT; } ;\n", false},
        {"in_a_comment", "%%\ns : 'a' { /* YYERROR */ } ;\n", false},
        {"in_a_line_comment", "%{\n// YYERROR\n%}\n%%\ns : 'a' ;\n", false},
        {"in_a_string", "%%\ns : 'a' { puts(\"YYERROR\"); } ;\n", false},
        {"in_longer_words", "%{\nint YYERRORS, MY_YYERROR;\n%}\n%%\ns : 'a' { YYERROR_X; } ;\n",
         false},
        {"as_a_symbol", "%token YYERROR\n%%\ns : YYERROR ;\n", false},
        {"in_the_trailer", "%%\ns : 'a' ;\n%%\nYYERROR\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult r = read(c.grammar, "l");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.g.error_macro_used, c.used);
    }
    // Looking for the macro must not swallow or change what is read, so a word with a digit and an
    // underscore stands right before it here.
    EXPECT_EQ(read("%{\nint a1_b, YYERROR;\n%}\n%%\ns : 'a' ;\n", "l").text,
              "int a1_b, YYERROR;\n");
}

// A word after '%' is a declaration, known or not; anything else that
// cannot begin one, or a declaration without what it takes, is a syntax
// error.
TEST(ReaderScanErrors, KeywordSyntaxErrors) {
    // %prec has a meaning only inside a rule, so among the declarations it is reported by name
    // like the misspelt %tokens. With "%!" and "% token" no word follows the percent sign
    // directly, which makes them plain syntax errors.
    const std::vector<FailureCase> cases = {
        {"%tokens X\n", "unknown declaration %tokens"},
        {"%prec X\n", "unknown declaration %prec"},
        {"%! X\n", "syntax error"},
        {"% token X\n", "syntax error"},
        {"X\n", "syntax error"},
        {"%type X\n", "syntax error"},
        {"%start 'a'\n", "syntax error"},
        {"%ident x\n", "syntax error"},
    };
    expect_failures(cases);
}

TEST(ReaderScan, SeparatorsAndComments) {
    // Commas, semicolons, tabs, vertical tabs, form feeds and carriage returns all only separate
    // names. The name e stands behind a line comment and must not be declared, while h follows a
    // comment that began a line earlier.
    ReadResult r = read(
        "%token a , b ; c /* x */ d // e f\n"
        "\t\v\f\r g /* spans\n lines */ h\n"
        "%%\ns : a b c d g h ;\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(names(r.g, 2, r.g.ntokens), (std::vector<std::string>{"a", "b", "c", "d", "g", "h"}));
}

TEST(ReaderScan, LastLineWithoutNewline) {
    ReadResult r = read("%token a\n%%\ns : a");
    EXPECT_EQ(r.err, "");
    // The rule is completed although neither a semicolon nor a newline ends it. s is symbol 4
    // here, after $end, error, a and $accept, and rule 3 consists of a and its marker.
    EXPECT_EQ(ints(r.g.ritem.data(), r.g.nitems), (std::vector<int>{-1, 4, 0, -2, 2, -3}));
    EXPECT_FALSE(r.g.has_trailer);
}

TEST(ReaderScanErrors, EmptyInputIsEndOfFile) {
    ReadResult r = read("");
    EXPECT_EQ(r.status, 1);
    // The line number is 0 because it counts the lines read, and an empty input has none.
    EXPECT_EQ(r.err, "tarn: e - line 0 of \"g.y\", unexpected end-of-file\n");
}

TEST(ReaderScan, HighAndNulBytesAreData) {
    // A NUL in a comment and bytes 255 and 0 in an action neither end the
    // input nor the line.
    std::string g = "%token a /* ";
    g += '\0';
    g += " */ b\n%%\ns : a { x = \"";
    g += '\xff';
    g += '\0';
    g += "\"; } b ;\n";
    ReadResult r = read(g);
    EXPECT_EQ(r.err, "");
    // $end, error, a and b: the b after the comment is declared only if the NUL inside the comment
    // ended neither the comment nor the line.
    EXPECT_EQ(r.g.ntokens, 4);
    std::string body = "{ x = \"";
    body += '\xff';
    body += '\0';
    body += "\"; }";
    EXPECT_EQ(r.action, "case 1:\n#line 3 \"g.y\"\n" + body + "\nbreak;\n");
}

TEST(ReaderScanErrors, ByteAboveAsciiIsNotEndOfInput) {
    ReadResult r = read("%token a\n\xff\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "line 2 of \"g.y\", syntax error")) << r.err;
}

TEST(ReaderScan, LongLines) {
    // 3000 names on one line, then a short line, then a 250-byte name.
    std::string decl = "%token";
    for (int i = 0; i < 3000; ++i) decl += " t" + std::to_string(i);
    std::string long_name(250, 'n');
    ReadResult r = read(decl + "\n%token u\n%token " + long_name + "\n%%\ns : t2999 u " + long_name +
                        " ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "");
    // Two predefined tokens, 3000 numbered names, u and the long name. Name t followed by i is
    // symbol i + 2, which makes t2999 symbol 3001.
    ASSERT_EQ(g.ntokens, 3004);
    EXPECT_STREQ(g.symbol_name[3001], "t2999");
    EXPECT_STREQ(g.symbol_name[3002], "u");
    EXPECT_EQ(g.symbol_name[3003], long_name);
    EXPECT_EQ(ints(g.ritem.data() + 4, 4), (std::vector<int>{3001, 3002, 3003, -3}));
}

// ---------------------------------------------------------------- tags

TEST(ReaderScan, EqualTagTextsAreOneTag) {
    // The tags differ only in spacing and comments, so no type is
    // redeclared; the last line changes one.
    ReadResult r = read(
        "%token <expr> a\n"
        "%type < expr > a\n"
        "%type </* c */expr\n> a\n"
        "%token <x.y> b\n"
        "%type <x.y> b\n"
        "%type <expr> b\n"
        "%%\ns : a b ;\n");
    EXPECT_EQ(r.err, "tarn: w - line 7 of \"g.y\", the type of b has been redeclared\n");
    EXPECT_EQ(r.g.ntags, 2);
}

TEST(ReaderScan, ManyTags) {
    std::string g;
    for (int i = 0; i < 40; ++i) g += "%token <t" + std::to_string(i) + "> a" + std::to_string(i) + "\n";
    for (int i = 0; i < 40; ++i) g += "%type <t" + std::to_string(i) + "> a" + std::to_string(i) + "\n";
    // The first 80 lines name every tag twice with the same type and must stay silent. Only this
    // 81st line gives a39 another tag, and the repeated tags leave the count at 40.
    g += "%type <t0> a39\n%%\ns : a0 ;\n";
    ReadResult r = read(g);
    EXPECT_EQ(r.err, "tarn: w - line 81 of \"g.y\", the type of a39 has been redeclared\n");
    EXPECT_EQ(r.g.ntags, 40);
}

TEST(ReaderScanErrors, IllegalTags) {
    // A digit or a dot may stand inside a tag, as in <x.y>, but not at its beginning. A tag
    // without its closing bracket is illegal when something else follows, and an unexpected end of
    // file when the input stops there.
    expect_failures({
        {"%type <1x> a\n", "illegal tag"},
        {"%type <.x> a\n", "illegal tag"},
        {"%type <x a\n", "illegal tag"},
        {"%type <> a\n", "illegal tag"},
        {"%type <x", "unexpected end-of-file"},
    });
}

// ---------------------------------------------------------------- declarations

TEST(ReaderDecl, PrecedenceLevelsAndWarnings) {
    ReadResult r = read(
        "%left X Y X\n"
        "%left\n"
        "%right Z\n"
        "%nonassoc V\n"
        "%token Y\n"
        "%left W\n"
        "%nonassoc W\n"
        "%%\ns : X Y Z V W ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "tarn: w - line 7 of \"g.y\", the precedence of W has been redeclared\n");
    ASSERT_EQ(names(g, 2, g.ntokens), (std::vector<std::string>{"X", "Y", "Z", "V", "W"}));
    EXPECT_EQ(ints(g.symbol_prec.data() + 2, 5), (std::vector<int>{1, 1, 3, 4, 6}));
    EXPECT_EQ(ints(g.symbol_assoc.data() + 2, 5),
              (std::vector<int>{ASSOC_LEFT, ASSOC_LEFT, ASSOC_RIGHT, ASSOC_NONASSOC,
                                ASSOC_NONASSOC}));
}

TEST(ReaderDecl, ExplicitValuesAndWarnings) {
    ReadResult r = read(
        "%token A 300 B 32767\n"
        "%token A 300\n"
        "%token B 7\n"
        "%token <t> C 0 D\n"
        "%%\ns : A B C D ;\n");
    EXPECT_EQ(r.err, "tarn: w - line 3 of \"g.y\", the value of B has been redeclared\n");
    // Giving A the same value again is silent. B gets a different one, so it is warned about and
    // the later 7 holds. C has a declared 0, which is kept as a value and not taken as missing,
    // and D gets the first automatic code, 257.
    EXPECT_EQ(ints(r.g.symbol_value.data() + 2, 4), (std::vector<int>{300, 7, 0, 257}));
}

TEST(ReaderDeclErrors, ValueOutOfRange) {
    // 32768 is the first value above a signed 16-bit number. 65536 and 4294967297 would become the
    // harmless-looking 0 and 1 if cut to 16 and 32 bits, and the last one does not fit into 64
    // bits either.
    for (const char *v : {"32768", "65536", "4294967297", "99999999999999999999"}) {
        SCOPED_TRACE(v);
        ReadResult r = read(std::string("%token\n  P ") + v + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "tarn: e - line 2 of \"g.y\", the value of P is out of range\n");
    }
}

TEST(ReaderDecl, StartAndTypes) {
    ReadResult r = read(
        "%start b\n"
        "%start a\n"
        "%start a\n"
        "%type <t>\n"
        "%type <t> a b 'x'\n"
        "%token <u> 'x'\n"
        "%%\nb : 'x' { $$ = $1; } ;\na : b { $$ = $<t>1; } ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(r.err,
              "tarn: w - line 2 of \"g.y\", the start symbol has been redeclared\n"
              "tarn: w - line 6 of \"g.y\", the type of 'x' has been redeclared\n");
    // Item 1 is the first symbol of the $accept rule, which is the start symbol. The last %start
    // wins, and repeating it with the same name gives no warning.
    EXPECT_EQ(g.ritem[1], symbol(g, "a"));
    // The start symbol gets the value 0 although b was named before it and has the first rule. The
    // remaining nonterminals are numbered after it.
    EXPECT_EQ(g.symbol_value[symbol(g, "a")], 0);
    EXPECT_EQ(g.symbol_value[symbol(g, "b")], 1);
}

// ---------------------------------------------------------------- text, union and ident

struct TextCase {
    const char *name;
    const char *grammar;
    const char *flags;
    const char *text;
    const char *uni;
};

const TextCase kTexts[] = {
    {"block_on_own_lines", "%{\nint x;\n%}\n%%\ns : ;\n", "", "#line 2 \"g.y\"\nint x;\n",
     ""},
    {"block_on_one_line", "%{ int x; %}\n%%\ns : ;\n", "", "#line 1 \"g.y\"\n int x; \n", ""},
    {"empty_block", "%{%}\n%%\ns : ;\n", "", "#line 1 \"g.y\"\n", ""},
    {"line_comment_rewritten", "%{\na // b */ c\n%}\n%%\ns : ;\n", "",
     "#line 2 \"g.y\"\na /* b * / c*/\n", ""},
    {"end_marks_in_strings_and_comments",
     "%{\nchar *s = \"%}\"; /* %}\n */ char c = '\\''; char d = '\\\n';\n%}\n%%\ns : ;\n", "",
     "#line 2 \"g.y\"\nchar *s = \"%}\"; /* %}\n */ char c = '\\''; char d = '\\\n';\n", ""},
    {"end_mid_line_then_declarations", "%{ a %} %token X\n%%\ns : X ;\n", "",
     "#line 1 \"g.y\"\n a \n", ""},
    {"backslash_end_and_percent_text", "%{\n50% \\}\n%%\ns : ;\n", "", "#line 2 \"g.y\"\n50% \n", ""},
    {"no_directives", "%{\nint x;\n%}\n%union { int i; }\n%%\ns : ;\n", "l", "int x;\n",
     "typedef union { int i; }"},
    {"union_directive", "%{ a %}\n%union { int i; } %token X\n%%\ns : X ;\n", "",
     "#line 1 \"g.y\"\n a \n#line 2 \"g.y\"\n", "typedef union { int i; }"},
    {"union_body",
     "%union\n{\n int i; // x */ y\n char *s; /* } */ char c = '}'; struct { int j; } k;\n}"
     " %token stray\n%%\ns : stray ;\n",
     "", "#line 1 \"g.y\"\n",
     "typedef union\n{\n int i; /* x * / y*/\n char *s; /* } */ char c = '}'; struct { int j; } "
     "k;\n}"},
    {"text_in_rules_section", "%%\n%{ a %}\ns : ;\n", "", "#line 2 \"g.y\"\n a \n", ""},
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class Text : public testing::TestWithParam<TextCase> {};

TEST_P(Text, WorkFilesHoldTheText) {
    ReadResult r = read(GetParam().grammar, GetParam().flags);
    EXPECT_EQ(r.text, GetParam().text);
    EXPECT_EQ(r.uni, GetParam().uni);
    // unionized and the union work file must agree: the flag is set exactly when a typedef was
    // written.
    EXPECT_EQ(r.g.unionized, *GetParam().uni != '\0');
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Reader, Text, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase> &i) { return i.param.name; });

TEST(ReaderDecl, PercentBraceTextEndsOnlyAtPercentBrace) {
    // The block above ended at "\}"; the rest of its line is declarations.
    ReadResult r = read("%{\n50% \\} %token X\n%%\ns : X ;\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.g.ntokens, 3);
}

TEST(ReaderDecl, IdentLines) {
    const char *g =
        "%ident \"abc\" %token X\n%ident \"a\\\" %token Y\n%ident \"open\n%%\ns : X Y ;\n";
    const char *idents = "#ident \"abc\"\n#ident \"a\\\"\n#ident \"open\"\n";
    // In an %ident line the string ends at the next quote, even after a backslash, so the %token Y
    // behind "a\" is a declaration of its own. A string left open ends with its line and is given
    // the closing quote.
    ReadResult split = read(g, "r");
    EXPECT_EQ(split.output, idents);
    // The ident lines are not in the separate code file, and not counted.
    EXPECT_EQ(split.code, "");
    EXPECT_EQ(split.outline, 0);

    // In the code file itself, each one is a line of the code.
    ReadResult one = read(g);
    EXPECT_EQ(one.output, idents);
    // Here the three ident lines stand in the code file, so the count has to include them.
    // Otherwise, line numbers derived from it would be three too low.
    EXPECT_EQ(one.outline, 3);
}

// ---------------------------------------------------------------- actions

struct ActionCase {
    const char *name;
    const char *grammar;
    const char *flags;
    const char *action;
    const char *err;
};

// With n symbols before the action, $i becomes yyvsp[i - n]. For A : B C at the end of the rule,
// $1 is yyvsp[-1], $0 is yyvsp[-2] and $3 is yyvsp[1], which is warned about. An embedded action
// counts only what stands before it, and it takes a place itself: in B { x } { $2 $1 } the second
// action has n = 2. A dollar inside a word, as in x$1, or in a string or comment is copied as it
// is.
const ActionCase kActions[] = {
    {"plain_references", "%token B C\n%%\nA : B C { $$ = $1 + $2 + $0 + $-1; } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ yyval = yyvsp[-1] + yyvsp[0] + yyvsp[-2] + yyvsp[-3]; }\n"
     "break;\n",
     ""},
    {"beyond_the_rule", "%token B C\n%%\nA : B C { $3; } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ yyvsp[1]; }\nbreak;\n",
     "tarn: w - line 3 of \"g.y\", $3 references beyond the end of the current rule\n"},
    {"dollar_minus_without_digit", "%token B C\n%%\nA : B C { $-x; } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ yyvsp[-2]x; }\nbreak;\n", ""},
    {"other_dollars_copied", "%token B C\n%%\nA : B C { $x x$1 $ _$2 $\n} ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ $x x$1 $ _$2 $\n}\nbreak;\n", ""},
    {"embedded_action", "%token B C\n%%\nA : B { $1 $2 } C ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ yyvsp[0] yyvsp[1] }\nbreak;\n",
     "tarn: w - line 3 of \"g.y\", $2 references beyond the end of the current rule\n"},
    {"two_actions_in_a_row", "%token B\n%%\nA : B { x } { $2 $1 } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ x }\nbreak;\ncase 2:\n#line 3 \"g.y\"\n{ yyvsp[0] yyvsp[-1] }"
     "\nbreak;\n",
     ""},
    {"equals_action", "%token B\n%%\nA : B = x = $1; ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n x = yyvsp[0];\nbreak;\n", ""},
    {"equals_action_with_braces", "%token B\n%%\nA : B ={ a; }\n| B = b } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ a; }\nbreak;\ncase 2:\n#line 4 \"g.y\"\n b }\nbreak;\n", ""},
    {"strings_and_comments",
     "%token B\n%%\nA : B { s = \"}{;$1\"; c = '}'; /* } $1\n*/ // } $1 */ x\n } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ s = \"}{;$1\"; c = '}'; /* } $1\n*/ /* } $1 * / x*/\n }\n"
     "break;\n",
     ""},
    {"nested_braces_and_multiline", "%token B\n%%\nA : B\n  { if (x) { y; }\n  z; } ;\n", "",
     "case 1:\n#line 4 \"g.y\"\n{ if (x) { y; }\n  z; }\nbreak;\n", ""},
    {"no_line_directives", "%token B C\n%%\nA : B C { $$ = $1; } | { $$ = 0; } B ;\n", "l",
     "case 1:\n{ yyval = yyvsp[-1]; }\nbreak;\ncase 2:\n{ yyval = 0; }\nbreak;\n", ""},
    {"tags_from_declarations",
     "%token <v> B C\n%type <w> A\n%%\nA : B C { $$ = $1 + $2 + $<t>0 + $<t>-1 + $<t>$ + $<t>3; }"
     " ;\n",
     "",
     "case 1:\n#line 4 \"g.y\"\n{ yyval.w = yyvsp[-1].v + yyvsp[0].v + yyvsp[-2].t + yyvsp[-3].t"
     " + yyval.t + yyvsp[1].t; }\nbreak;\n",
     "tarn: w - line 4 of \"g.y\", $3 references beyond the end of the current rule\n"},
    {"embedded_action_uses_lhs_tag",
     "%token <v> B C\n%type <w> A\n%%\nA : B { $$ = $1; } C { $$ = $2; } ;\n", "",
     "case 1:\n#line 4 \"g.y\"\n{ yyval.w = yyvsp[0].v; }\nbreak;\n"
     "case 2:\n#line 4 \"g.y\"\n{ yyval.w = yyvsp[-1].w; }\nbreak;\n",
     ""},
    {"tags_in_use_from_first_tag_reference",
     "%token B C\n%%\nA : B C { $1; $<t>2; } ;\nD : A { $<u>$ = $<t>1; } ;\n", "",
     "case 1:\n#line 3 \"g.y\"\n{ yyvsp[-1]; yyvsp[0].t; }\nbreak;\n"
     "case 2:\n#line 4 \"g.y\"\n{ yyval.u = yyvsp[0].t; }\nbreak;\n",
     ""},
};

void PrintTo(const ActionCase &c, std::ostream *os) { *os << c.name; }

class Action : public testing::TestWithParam<ActionCase> {};

TEST_P(Action, TranslatedIntoCases) {
    ReadResult r = read(GetParam().grammar, GetParam().flags);
    EXPECT_EQ(r.action, GetParam().action);
    // The warnings are compared in full, so a case with an empty text also shows that its
    // references raise none.
    EXPECT_EQ(r.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(Reader, Action, testing::ValuesIn(kActions),
                         [](const testing::TestParamInfo<ActionCase> &i) { return i.param.name; });

TEST(ReaderActionErrors, TypeChecks) {
    // As soon as a grammar uses tags, a reference without a type is an error. The message adds the
    // symbol's name only when the number lies within the rule, as in "$2 (C)". A single $<t>1 is
    // enough to turn the check on, and it stays on for later rules, as the one for D shows.
    expect_failures({
        {"%token <v> B\n%%\nA : B { $$ = 1; } ;\n", "$$ is untyped"},
        {"%token <v> B\n%%\nA : B { $2; } ;\n", "$2 is untyped"},
        {"%token <v> B\n%%\nA : B { $0; } ;\n", "$0 is untyped"},
        {"%token <v> B\n%%\nA : B { $-1; } ;\n", "$-1 is untyped"},
        {"%token <v> B\n%%\nA : B { $-x; } ;\n", "$0 is untyped"},
        {"%token B C\n%%\nA : B C { $<t>1; $2; } ;\n", "$2 (C) is untyped"},
        {"%token B C\n%%\nA : B C { $<t>1; } ;\nD : A { $1; } ;\n", "$1 (A) is untyped"},
        {"%token B\n%%\nA : B { $<t>x; } ;\n", "illegal $-name"},
        {"%token B\n%%\nA : B { $<t>-x; } ;\n", "illegal $-name"},
        {"%token B\n%%\nA : B { x\n", "unterminated action"},
        {"%token B\n%%\nA : B { \"x\n\"; } ;\n", "unterminated string"},
        {"%token B\n%%\nA : B { /* x\n", "unmatched /*"},
    });
}

// Each rule remembers the line where it begins: the left side for the first
// alternative, the '|' for the others, and for the empty rule made from an
// action inside a rule the line where that action opens.
TEST(ReaderRules, RuleLines) {
    ReadResult r = read(
        "%token A B\n%%\n"            // lines 1-2
        "s\n"                          // 3: s : x A
        "  : x A\n"                    // 4
        "  | A\n"                      // 5: s : A $$1 B
        "    { one(); }\n"             // 6: $$1
        "    B\n"                      // 7
        "  |\n"                        // 8: s : A $$2 $$3 B
        "    A { two(); }\n"           // 9: $$2
        "    { three(\n"              // 10: $$3, an action over two lines
        "    ); } B { four(); } ;\n"   // 11: the rule's own action
        "x : ;\n");                   // 12
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(g.nrules, 10);
    // An empty rule made from an action is numbered just before the rule
    // that contains it.
    std::vector<std::string> lhs;
    // Starts at 3 because the first three rules are the same in every grammar and have no line of
    // their own.
    for (int i = 3; i < g.nrules; ++i) lhs.push_back(g.symbol_name[g.rlhs[i]]);
    EXPECT_EQ(lhs, (std::vector<std::string>{"s", "$$1", "s", "$$2", "$$3", "s", "x"}));
    EXPECT_EQ(g.rule_line, (std::vector<int>{0, 0, 0, 3, 6, 5, 9, 10, 8, 12}));
}

// The lines stay right behind declarations that span lines or read code
// (destructors, parameters, %expect) and actions with @-names.
TEST(ReaderRules, RuleLinesAfterTheRuntimeDeclarations) {
    ReadResult r = read(
        "%token A B\n%locations\n"      // 1-2
        "%destructor {\n"               // 3
        "  (void)$$; /* } */\n"         // 4
        "} <*> <>\n"                    // 5
        "%param {\n  int n\n}\n"        // 6-8
        "%lex-param { n } %expect 1\n"  // 9
        "%expect-rr\n  0\n%%\n"         // 10-12
        "s : A\n"                       // 13: s : A $$1 B
        "    { @$ = @1;\n"              // 14: $$1
        "      \"}\"; } B\n"            // 15
        "  | s s\n"                     // 16
        "  | ;\n");                     // 17
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(g.nrules, 7);
    EXPECT_EQ(g.rule_line, (std::vector<int>{0, 0, 0, 14, 13, 16, 17}));
    EXPECT_EQ(g.expect_sr, 1);
    EXPECT_EQ(g.expect_sr_line, 9);
    EXPECT_EQ(g.expect_rr, 0);
    EXPECT_EQ(g.expect_rr_line, 11);
    // What the runtime declarations hand on.
    EXPECT_TRUE(g.locations_used);
    ASSERT_EQ(g.parse_params.size(), 1u);
    EXPECT_EQ(g.parse_params[0].decl, "int n");
    EXPECT_EQ(g.parse_params[0].name(), "n");
    // The entries are indexes into parse_params. %param puts "int n" into both lists, and the
    // %lex-param that names n refers to the same parameter again, hence 0 twice.
    EXPECT_EQ(g.lex_params, (std::vector<int>{0, 0}));
    // <*> has no symbol with a tag; <> takes every other symbol but error
    // and the embedded action's.
    ASSERT_EQ(g.destructor_groups.size(), 1u);
    EXPECT_EQ(g.destructor_groups[0].lineno, 3);
    // In a destructor, $$ stands for the value being discarded, reached through a pointer. The
    // brace in the comment does not end the code, and the text keeps its own braces and newlines.
    EXPECT_EQ(g.destructor_groups[0].code, "{\n  (void)(*yyvaluep); /* } */\n}");
    EXPECT_EQ(g.destructor_groups[0].symbols,
              (std::vector<short>{static_cast<short>(symbol(g, "A")),
                                  static_cast<short>(symbol(g, "B")),
                                  static_cast<short>(symbol(g, "s"))}));
}

// ---------------------------------------------------------------- rules and precedence

TEST(ReaderRules, RulePrecedence) {
    ReadResult r = read(
        "%token ID\n%left PLUS\n%right POW\n%%\n"
        "e : e PLUS e ID\n"
        "  | e PLUS e\n"
        "  | e POW e %prec PLUS\n"
        "  | ID %= POW\n"
        "  | e %PREC ID\n"
        "  | { x } e PLUS\n"
        "  | e PLUS %prec u e\n"
        "  | e %prec PLUS %prec POW\n"
        "  ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(r.err,
              "tarn: w - line 12 of  \"g.y\", conflicting %prec specifiers\n"
              "tarn: w - the symbol u is undefined\n");
    ASSERT_EQ(g.nrules, 12);
    // A rule takes the level of its last token, even if that token has none: the first rule ends
    // with ID and gets 0 despite its PLUS. %prec overrides this, and the later one wins when there
    // are two. An undeclared u brings level 0, so the rule with it loses the level of its PLUS.
    EXPECT_EQ(ints(g.rprec.data() + 3, 9), (std::vector<int>{0, 1, 1, 2, 0, 0, 1, 0, 2}));
    EXPECT_EQ(ints(g.rassoc.data() + 3, 9),
              (std::vector<int>{ASSOC_NONE, ASSOC_LEFT, ASSOC_LEFT, ASSOC_RIGHT, ASSOC_NONE,
                                ASSOC_NONE, ASSOC_LEFT, ASSOC_NONE, ASSOC_RIGHT}));
    // The override names a symbol without adding it to the rule.
    EXPECT_EQ(g.rrhs[11] - g.rrhs[10], 4);
    // Only e and the end marker remain in the last rule, since neither of its two %prec symbols
    // became an item.
    EXPECT_EQ(g.rrhs[12] - g.rrhs[11], 2);
    // u has no rule of its own, so it ends up as a token and gets the next code after ID, PLUS and
    // POW at 257 to 259.
    EXPECT_EQ(g.symbol_value[symbol(g, "u")], 260);
}

TEST(ReaderRules, DefaultActionWarning) {
    ReadResult r = read(
        "%token <v> B\n%token <w> C\n%type <v> A\n%%\n"
        "A : B\n"          // same tag: fine
        "  | C\n"          // another tag: warned when the next rule begins
        "  |\n"            // empty: warned at the next bar
        "  | C { $$ = 1; }\n"  // ends with an action: fine
        "  | C C { $$ = 1; } C\n"  // ends with a symbol of another tag
        "  ;\n"
        "D : A ;\n");
    EXPECT_EQ(r.err,
              "tarn: w - line 7 of \"g.y\", the default action assigns an undefined value to $$\n"
              "tarn: w - line 8 of \"g.y\", the default action assigns an undefined value to $$\n"
              "tarn: w - line 11 of \"g.y\", the default action assigns an undefined value to $$\n");
}

TEST(ReaderRulesErrors, RuleErrors) {
    expect_failures({
        {"%%\n%%\n", "no grammar has been specified"},
        {"%%\n", "syntax error"},
        {"%%\n%token x\n", "%token belongs in the declarations section"},
        {"%%\n'a' : ;\n", "syntax error"},
        {"%%\ns\n", "unexpected end-of-file"},
        {"%%\ns b\n", "syntax error"},
        {"%token x\n%%\nx : ;\n", "the start symbol x is a token"},
        {"%token x\n%%\ns : ;\nx : ;\n", "line 4 of \"g.y\", a token appears on the lhs"},
        {"%%\ns : 'a'\n : ;\n", "line 2 of \"g.y\", a token appears on the lhs"},
        {"%%\ns : a ? ;\n", "syntax error"},
        {"%%\ns : a %precX ;\n", "unknown declaration %precX"},
        {"%%\ns : a %x ;\n", "unknown declaration %x"},
        {"%%\ns : a %prec ;\n", "syntax error"},
        {"%token a\n%%\n%prec a\ns : a ;\n", "line 3 of \"g.y\", %prec belongs in a rule"},
        {"%%\n%empty\ns : ;\n", "line 2 of \"g.y\", %empty belongs in a rule"},
        {"%start x\n%%\ns : ;\n", "the start symbol x is undefined"},
        {"%start x\n%token x\n", "the start symbol x cannot be declared to be a token"},
        {"%token x\n%start x\n", "the start symbol x is a token"},
    });
}

// ---------------------------------------------------------------- token codes

struct CodeCase {
    const char *grammar;
    std::vector<std::pair<const char *, int>> codes;
    const char *err;
};

TEST(ReaderPack, TokenCodes) {
    // Automatic codes start at 257 and step over values given elsewhere: with R at 258, Q gets 257
    // and S gets 259. They do not fall back to 256 when error is moved away from it. Two tokens
    // may be given the same value, as A and D are with 259, without a warning. An undefined symbol
    // is reported once, however often it is used.
    const CodeCase cases[] = {
        {"%token P 300 Q R 258\n%token S\n%%\ns : P Q R S ;\n",
         {{"error", 256}, {"P", 300}, {"Q", 257}, {"R", 258}, {"S", 259}}, ""},
        {"%token A 257 B 258 C\n%%\ns : A B C ;\n", {{"A", 257}, {"B", 258}, {"C", 259}}, ""},
        {"%token A 259 B 257 C D 259\n%%\ns : A B C D ;\n",
         {{"A", 259}, {"B", 257}, {"C", 258}, {"D", 259}}, ""},
        {"%token error 5 X\n%%\ns : X ;\n", {{"error", 5}, {"X", 257}}, ""},
        {"%token A 256 B 'b' \"bb\"\n%%\ns : A B 'b' \"bb\" ;\n",
         {{"error", 256}, {"A", 256}, {"B", 257}, {"'b'", 98}, {"\"bb\"", 258}}, ""},
        {"%token A\n%%\ns : A u A u ;\n", {{"A", 257}, {"u", 258}},
         "tarn: w - the symbol u is undefined\n"},
        {"%token 'a' 300 X\n%%\ns : 'a' X ;\n", {{"'a'", 300}, {"X", 257}},
         "tarn: w - line 1 of \"g.y\", the value of 'a' has been redeclared\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grammar);
        ReadResult r = read(c.grammar);
        const Grammar &g = r.g;
        EXPECT_EQ(r.err, c.err);
        for (const auto &code : c.codes) {
            int s = symbol(g, code.first);
            // symbol() gives -1 for a missing name, which must not be used as an index. No case
            // asks for $end at 0, so anything above 0 is a real match.
            ASSERT_GT(s, 0) << code.first;
            EXPECT_LT(s, g.start_symbol) << code.first;
            EXPECT_EQ(g.symbol_value[s], code.second) << code.first;
        }
    }
}

TEST(ReaderPack, GrammarWithoutTokens) {
    ReadResult r = read("%%\ns : s2 ;\ns2 : ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(g.ntokens, 2);
    // $accept directly follows the tokens, so this index equals the number of tokens, here only
    // $end and error.
    EXPECT_EQ(g.start_symbol, 2);
    EXPECT_EQ(g.symbol_value[1], 256);
    EXPECT_EQ(ints(g.symbol_value.data(), g.nsyms), (std::vector<int>{0, 256, -1, 0, 1}));
}

// ---------------------------------------------------------------- limits

// A grammar with `ntok` declared tokens (with "error" and s the records
// number ntok + 2), `nempty` empty rules for s, and one rule of `len`
// symbols.
std::string generated(int ntok, int nempty, int len) {
    std::string g = "%token";
    for (int i = 0; i < ntok; ++i) {
        g += " t" + std::to_string(i);
        if (i % 100 == 99) g += "\n%token";
    }
    g += "\n%%\ns :";
    for (int i = 0; i < len; ++i) g += i % 100 == 99 ? " t0\n" : " t0";
    // Each bar adds one empty alternative. With len 0 the first alternative is empty as well, so
    // nempty 32762 makes 32763 rules. Lines are broken after every hundred entries, here as in the
    // other generators.
    for (int i = 0; i < nempty; ++i) g += i % 100 == 99 ? " |\n" : " |";
    return g + " ;\n";
}

// `ntok` tokens and `nnt` nonterminals besides s, each with an empty rule.
std::string many_symbols(int ntok, int nnt) {
    // Every nonterminal used in the rule for s also gets a rule, so none of them turns into an
    // undefined token. The symbols add up to ntok + nnt + 4: s, $end, error and $accept besides
    // the generated ones.
    std::string g;
    for (int i = 0; i < ntok; ++i) g += (i % 100 == 0 ? "\n%token t" : " t") + std::to_string(i);
    g += "\n%%\ns : t0";
    for (int i = 0; i < nnt; ++i) g += " n" + std::to_string(i);
    g += " ;\n";
    for (int i = 0; i < nnt; ++i) g += "n" + std::to_string(i) + " : ;\n";
    return g;
}

// `k` pairs of a symbol and an action in one rule: every action but the
// last is embedded and adds an empty rule.
std::string embedded(int k) {
    // For k = 2 this is s : a {} a {}, with one embedded action $$1. The items are 4 for rules 1
    // and 2, k - 1 for the empty rules and 2k for the long one, which makes 3k + 3.
    std::string g = "%token a\n%%\ns :";
    for (int i = 0; i < k; ++i) g += i % 100 == 99 ? " a {}\n" : " a {}";
    return g + " ;\n";
}

TEST(ReaderLimits, JustUnderTheLimits) {
    {
        // 32765 records: nsyms 32767.
        ReadResult r = read(many_symbols(32000, 763));
        const Grammar &g = r.g;
        // 32000 tokens, 763 nonterminals, s and the three predefined symbols give the largest
        // 16-bit number. One more nonterminal fails in JustOverTheLimits.
        EXPECT_EQ(g.nsyms, 32767);
        EXPECT_EQ(g.ntokens, 32002);
        EXPECT_STREQ(g.symbol_name[g.nsyms - 1], "n762");
        EXPECT_EQ(g.symbol_value[g.nsyms - 1], 763);
        EXPECT_EQ(g.rlhs[g.nrules - 1], g.nsyms - 1);
    }
    {
        // Automatic codes up to 32767.
        ReadResult r = read(generated(32511, 0, 1));
        // The first declared token has 257, so the last of 32511 has 257 + 32510.
        EXPECT_EQ(r.g.symbol_value[r.g.ntokens - 1], 32767);
    }
    {
        // 32763 rules of one item each: nitems 32767, nrules 32766.
        ReadResult r = read(generated(1, 32762, 0));
        const Grammar &g = r.g;
        // Rules 1 and 2 take 4 items and each of the 32763 empty rules takes one for its marker.
        // The item limit is reached while the number of rules is still one below it.
        EXPECT_EQ(g.nitems, 32767);
        EXPECT_EQ(g.nrules, 32766);
        EXPECT_EQ(g.ritem[g.nitems - 1], -(g.nrules - 1));
        EXPECT_EQ(g.rrhs[g.nrules], g.nitems);
    }
    {
        // One long rule: nitems 32767.
        ReadResult r = read(generated(1, 0, 32762));
        const Grammar &g = r.g;
        // 4 items for rules 1 and 2, 32762 symbols and one marker.
        EXPECT_EQ(g.nitems, 32767);
        EXPECT_EQ(g.ritem[g.nitems - 1], -3);
        EXPECT_EQ(g.ritem[g.nitems - 2], 2);
    }
    {
        // 3k + 3 items.
        ReadResult r = read(embedded(10921));
        const Grammar &g = r.g;
        // 3 * 10921 + 3, the closest this shape gets to the limit, since the next k would make
        // 32769.
        EXPECT_EQ(g.nitems, 32766);
        EXPECT_EQ(g.nrules, 3 + 10921);
        EXPECT_EQ(g.ritem[g.nitems - 3], symbol(g, "$$10920"));
        EXPECT_EQ(g.ritem[g.nitems - 2], symbol(g, "a"));
    }
}

TEST(ReaderLimitsErrors, JustOverTheLimits) {
    // An empty %left still uses up a level, so 32768 of these lines ask for one level more than a
    // 16-bit number holds, without declaring a symbol.
    std::string levels;
    for (int i = 0; i < 32768; ++i) levels += "%left\n";
    const std::pair<std::string, const char *> cases[] = {
        {many_symbols(32000, 764), "tarn: f - too many symbols\n"},
        {generated(32512, 0, 1), "tarn: f - too many tokens\n"},
        // Every rule ends with an item of its own, so a grammar that has too
        // many rules has too many items first.
        {generated(1, 32763, 0), "tarn: f - too many items\n"},
        {generated(1, 0, 32763), "tarn: f - too many items\n"},
        {embedded(10922), "tarn: f - too many items\n"},
        {levels, "tarn: f - too many precedence levels\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        ReadResult r = read(c.first);
        // Limits are fatal errors with a status of their own, and the whole error stream is
        // compared: just the one message, with no line number or echoed source.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.second);
    }
}

TEST(ReaderLimits, LongLineOfManyConstructsReadsInLinearTime) {
    // Each literal, comment and tag on this line opens a position that may
    // need the line echoed; that must not cost the line's length each time.
    // A very long literal, many distinct tags and a long action line must
    // not cost quadratic time either.
    std::string text;
    // All of these stand on a single line of more than a million bytes. Work in proportion to the
    // line's length for each construct would come to tens of billions of steps.
    for (int i = 0; i < 60000; ++i) text += " %type /**/ <t> 'x'";
    text += "\n";
    for (int i = 0; i < 60000; ++i) text += " %require \"3\" %define parse.assert";
    text += "\n%token \"" + std::string(1 << 20, 'y') + "\"\n";
    for (int i = 0; i < 20000; ++i)
        text += "%token <t" + std::to_string(i) + "> a" + std::to_string(i) + "\n";
    text += "%type <t> s\n%%\ns : 'x'";
    for (int i = 0; i < 60000; ++i) text += " %prec 'x'";
    text += " {" + std::string(1 << 20, ' ') + "$$ = $1; } ;\n";
    // The clock starts after the text has been built, so only the reading is measured, along with
    // the handling of its files. A steady clock is not disturbed when the system time is set.
    auto start = std::chrono::steady_clock::now();
    ReadResult r = read(text);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "");
    // $end, error and 'x' are the 3, the megabyte literal is the 1, and then come the tokens a0 to
    // a19999. That makes the literal symbol 3, with its two quotes counted in the length.
    EXPECT_EQ(g.ntokens, 3 + 1 + 20000);
    EXPECT_EQ(strlen(g.symbol_name[3]), (1u << 20) + 2);
    EXPECT_EQ(r.action.size(), strlen("case 1:\n#line 20006 \"g.y\"\n{") + (1 << 20) +
                                   strlen("yyval.t = yyvsp[0].t; }\nbreak;\n"));
    // The limit is generous so that a slow machine passes, while quadratic time on an input of
    // this size would exceed it by far.
    EXPECT_LT(seconds, 5.0);
}

// ---------------------------------------------------------------- the newer dialect

TEST(ReaderDialect, NamesOfTheEndAndTheErrorToken) {
    ReadResult r = read("%%\ns : 'a' YYEOF | YYerror 'b' | YYUNDEF ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(names(g, 2, g.ntokens), (std::vector<std::string>{"'a'", "YYEOF", "'b'", "YYUNDEF"}));
    // YYEOF is a symbol of its own beside $end but has the same value 0. It and YYUNDEF are known
    // without a declaration, which is why no warning about undefined symbols appears.
    EXPECT_EQ(g.symbol_value[symbol(g, "YYEOF")], 0);
    EXPECT_EQ(g.symbol_value[symbol(g, "YYUNDEF")], 257);
    // YYerror is the error token itself.
    EXPECT_EQ(ints(g.ritem.data() + 4, 8), (std::vector<int>{2, 3, -3, 1, 4, -4, 5, -5}));
}

TEST(ReaderDialect, PrecedenceNtermAndParameterGroups) {
    ReadResult r = read(
        "%precedence <t> A B\n%left C\n%nterm <t> e f\n%nterm g\n"
        "%parse-param {int a} {char *b}\n%lex-param {int a}\n"
        "%%\ne : f g A B C ;\nf : A ;\ng : ;\n");
    const Grammar &g = r.g;
    EXPECT_EQ(r.err, "");
    // A and B share the level of their %precedence line, and C gets the next. %precedence opens a
    // level just as %left does, but with its own associativity.
    EXPECT_EQ(ints(g.symbol_prec.data() + 2, 3), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(ints(g.symbol_assoc.data() + 2, 3),
              (std::vector<int>{ASSOC_PRECEDENCE, ASSOC_PRECEDENCE, ASSOC_LEFT}));
    // One %parse-param may hold several groups in braces, each of which becomes a parameter.
    // %lex-param {int a} then refers to the first of them by its index.
    ASSERT_EQ(g.parse_params.size(), 2u);
    EXPECT_EQ(g.parse_params[0].decl, "int a");
    EXPECT_EQ(g.parse_params[1].name(), "b");
    EXPECT_EQ(g.lex_params, std::vector<int>{0});
}

// Named references become the stack references their positions give.
TEST(ReaderDialect, NamedReferences) {
    // A reference finds a symbol by its name or by the name given in brackets after it: for
    // b[two], both $b and $[two] give yyvsp[0]. The left side's own name stands for $$ or @$. The
    // stack offsets follow the same rule as for numbers, so in e[l] '+' e[r] the left operand is
    // yyvsp[-2].
    struct Case {
        const char *grammar;
        const char *action;
    } cases[] = {
        {"%%\ne : e[l] '+' e[r] { $$ = $l + $r; } | 'x' ;\n", "{ yyval = yyvsp[-2] + yyvsp[0]; }"},
        {"%token a b\n%%\ns : a b[two] { $a $[two] $b @a @[two] @s } ;\n",
         "{ yyvsp[-1] yyvsp[0] yyvsp[0] yylsp[-1] yylsp[0] yyloc }"},
        // A name that is no symbol of the rule stays as written.
        {"%token a\n%%\ns : a { $x $ @y } ;\n", "{ $x $ @y }"},
        // An embedded action sees the symbols before it.
        {"%token a b\n%%\ns : a { $a; } b { $b = $s; } ;\n", "{ yyvsp[0]; }"},
        {"%union { int i; }\n%token <i> N\n%type <i> s\n%%\ns : N[n] { $s = $n; } ;\n",
         "{ yyval.i = yyvsp[0].i; }"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grammar);
        ReadResult r = read(c.grammar, "l");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(contains(r.action, std::string("case 1:\n") + c.action + "\nbreak;\n") ||
                    contains(r.action, std::string("case 2:\n") + c.action + "\nbreak;\n"))
            << r.action;
    }
    // The loop above sees only the embedded action of this grammar. The action at the end is case
    // 2, where b is the top of the stack and s, the left side, is the result.
    ReadResult mid = read("%token a b\n%%\ns : a { $a; } b { $b = $s; } ;\n", "l");
    EXPECT_TRUE(contains(mid.action, "case 2:\n{ yyvsp[0] = yyval; }\nbreak;\n")) << mid.action;
    // A single @-reference turns locations on, without %locations.
    EXPECT_TRUE(read("%token a\n%%\ns : a { @a; } ;\n").g.locations_used);
}

TEST(ReaderDialect, InitialActionAndCodeBlocks) {
    ReadResult r = read(
        "%union { int i; }\n"
        "%initial-action { $$.i = 0; $<i>$ = 1; @$.first_line = 1; }\n"
        "%code { plain }\n%code top {top}\n%code requires {\nneeds\n}\n%code provides{gives}\n"
        "%%\ns : ;\n");
    const Grammar &g = r.g;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(g.initial_action.lineno, 2);
    // Before the first token there is no rule, so $$ and @$ stand for the lookahead's value and
    // location and not for yyval and yyloc. The braces belong to this text, while those around the
    // %code blocks below are left off.
    EXPECT_EQ(g.initial_action.text, "{ yylval.i = 0; yylval.i = 1; yylloc.first_line = 1; }");
    EXPECT_TRUE(g.locations_used);
    ASSERT_EQ(g.code_plain.size(), 1u);
    EXPECT_EQ(g.code_plain[0].text, " plain ");
    EXPECT_EQ(g.code_plain[0].lineno, 3);
    ASSERT_EQ(g.code_top.size(), 1u);
    EXPECT_EQ(g.code_top[0].text, "top");
    ASSERT_EQ(g.code_requires.size(), 1u);
    EXPECT_EQ(g.code_requires[0].text, "\nneeds\n");
    // The block counts from the line of its opening brace, and its text begins with the newline
    // right after that brace. The two fit together when a #line is written for it.
    EXPECT_EQ(g.code_requires[0].lineno, 5);
    ASSERT_EQ(g.code_provides.size(), 1u);
    EXPECT_EQ(g.code_provides[0].text, "gives");
}

// A %define value may be a word, a string or braced code; the variable may
// be quoted.
TEST(ReaderDialect, DefineValueForms) {
    // Every form must end in the same option. Blanks inside the braces are trimmed, so { ss }
    // gives "ss", and %name-prefix with its equals sign is another way to set it.
    const std::pair<const char *, const char *> prefixes[] = {
        {"%define api.prefix {pp}\n", "pp"},
        {"%define api.prefix \"qq\"\n", "qq"},
        {"%define api.prefix rr\n", "rr"},
        {"%define \"api.prefix\" { ss }\n", "ss"},
        {"%name-prefix=\"tt\"\n", "tt"},
    };
    for (const auto &p : prefixes) {
        SCOPED_TRACE(p.first);
        ReadResult r = read(std::string(p.first) + "%%\ns : ;\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.g.options.symbol_prefix, p.second);
    }
    // The variable alone, "true" and "full" all turn the setting on, and the check after the loop
    // shows that "false" is a value and not just the presence of the line.
    for (const char *pure : {"%pure-parser\n", "%define api.pure\n", "%define api.pure full\n",
                             "%define api.pure true\n"})
        EXPECT_TRUE(read(std::string(pure) + "%%\ns : ;\n").g.pure) << pure;
    EXPECT_FALSE(read("%define api.pure false\n%%\ns : ;\n").g.pure);
    ReadResult types = read("%define api.value.type { struct value }\n"
                            "%define api.location.type {span}\n%%\ns : ;\n");
    EXPECT_EQ(types.g.value_type, "struct value");
    EXPECT_EQ(types.g.location_type, "span");
}

// %no-lines anywhere in the first section drops the directives of the text
// copied before it.
TEST(ReaderDialect, NoLinesCoversEarlierText) {
    ReadResult r = read("%{\nint a;\n%}\n%no-lines\n%{\nint b;\n%}\n%%\ns : 'x' { f(); } ;\n");
    // The first block is read before %no-lines is known, so its directive must not be in the
    // finished file either. With both directives gone, the two texts follow each other directly.
    EXPECT_EQ(r.text, "int a;\nint b;\n");
    EXPECT_EQ(r.action, "case 1:\n{ f(); }\nbreak;\n");
    EXPECT_TRUE(r.g.options.no_lines);
}

}  // namespace
