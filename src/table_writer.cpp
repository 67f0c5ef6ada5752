// The writer of the numbered tables: a table's values formatted by hand into
// a buffer that goes to the table file a block at a time.
#include "table_writer.h"

#include <cstring>
#include <vector>

#include "output_streams.h"

namespace {

// In a split run the tables are defined with external linkage so that the
// code file's declarations refer to them; the keyword has the same length,
// so the layout is unchanged.
const char *table_storage() {
    return rflag ? "extern" : "static";
}

const char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

class TableWriter {
public:
    explicit TableWriter(CodeWriter &code) : code_(code) {}

    // `field_width` places the first value of a short table so that it ends
    // in column 72; an int table's header is two characters shorter, so its
    // first value gets two more to end in the same column.
    void begin(const char *type, const char *name, int field_width, int first) {
        if (strcmp(type, "int") == 0) field_width += 2;
        fprintf(code_.output_file, "%s const %s %s[] = {%*d,", table_storage(), type, name,
                field_width, first);
        line_left_ = 0;
    }

    // The first line counts as full, so the second value starts line 2 and
    // every later line holds ten values.
    void next(int value) {
        if (len_ > sizeof buf_ - 16) flush();
        char *out = buf_ + len_;
        if (--line_left_ < 0) {
            *out++ = '\n';
            count_output_lines(code_, 1);
            line_left_ = 9;
        }
        if (value > -10000 && value < 100000) {
            // The common case: a field of five characters and the comma,
            // built right to left two digits at a time.
            char field[8] = {' ', ' ', ' ', ' ', ' ', ',', 0, 0};
            char *p = field + 5;
            unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            while (u >= 100) {
                unsigned q = u / 100;
                p -= 2;
                memcpy(p, digit_pairs + 2 * (u - 100 * q), 2);
                u = q;
            }
            if (u >= 10) {
                p -= 2;
                memcpy(p, digit_pairs + 2 * u, 2);
            } else {
                *--p = static_cast<char>('0' + u);
            }
            if (value < 0) *--p = '-';
            memcpy(out, field, 8);
            len_ = static_cast<size_t>(out + 6 - buf_);
            return;
        }
        char digits[12];
        int len = 0;
        unsigned u = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            digits[len++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        for (int pad = len + (value < 0); pad < 5; ++pad) *out++ = ' ';
        if (value < 0) *out++ = '-';
        while (len > 0) *out++ = digits[--len];
        *out++ = ',';
        len_ = static_cast<size_t>(out - buf_);
    }

    // Writes what is buffered before the closing line.
    void end() {
        flush();
        fputs("\n};\n", code_.output_file);
        count_output_lines(code_, 2);
    }

    template <typename T>
    void table(const char *type, const char *name, int field_width, const T *values, int n) {
        begin(type, name, field_width, values[0]);
        for (int i = 1; i < n; ++i) next(values[i]);
        end();
    }

private:
    void flush() {
        fwrite(buf_, 1, len_, code_.output_file);
        len_ = 0;
    }

    CodeWriter &code_;
    // Values still to go on the current line.
    int line_left_ = 0;
    size_t len_ = 0;
    char buf_[8192];
};

}  // namespace

void output_rule_data(CodeWriter &code, const Grammar &g) {
    TableWriter w(code);
    w.begin("short", "yylhs", 42, g.symbol_value[g.start_symbol]);
    for (int r = 3; r < g.nrules; ++r) w.next(g.symbol_value[g.rlhs[r]]);
    w.end();

    w.begin("short", "yylen", 42, 2);
    for (int r = 3; r < g.nrules; ++r) w.next(g.rrhs[r + 1] - g.rrhs[r] - 1);
    w.end();
}

void output_yydefred(CodeWriter &code, const Actions &actions) {
    const std::vector<short> &defred = actions.defred;
    const int nstates = static_cast<int>(defred.size());
    TableWriter w(code);
    auto entry = [&](int s) { return defred[s] && !actions.default_reads[s] ? defred[s] - 2 : 0; };
    w.begin("short", "yydefred", 39, entry(0));
    for (int s = 1; s < nstates; ++s) w.next(entry(s));
    w.end();
}

void output_yydefault(CodeWriter &code, const Actions &actions) {
    const std::vector<short> &defred = actions.defred;
    const int nstates = static_cast<int>(defred.size());
    auto entry = [&](int s) { return defred[s] && actions.default_reads[s] ? defred[s] - 2 : 0; };
    TableWriter w(code);
    w.begin("short", "yydefault", 38, entry(0));
    for (int s = 1; s < nstates; ++s) w.next(entry(s));
    w.end();
}

// By state, the one rule it reduces by on a lookahead (not by default), or 0
// when it reduces by none or by several: the parser takes the rule from here
// rather than from the end of the reduce row's probe.
void output_yyrsingle(CodeWriter &code, const Actions &actions) {
    const int nstates = actions.nstates();
    TableWriter w(code);
    for (int s = 0; s < nstates; ++s) {
        int rule = 0;
        for (const action *p = actions.begin(s); p != actions.end(s); ++p) {
            if (p->action_code != 2 || p->suppressed != 0 || p->number == actions.defred[s]) continue;
            if (rule != 0 && rule != p->number) {
                rule = -1;
                break;
            }
            rule = p->number;
        }
        int value = rule > 0 ? rule - 2 : 0;
        if (s == 0)
            w.begin("short", "yyrsingle", 38, value);
        else
            w.next(value);
    }
    w.end();
}

void output_packed_tables(CodeWriter &code, const Grammar &g, const Tables &t) {
    if (output_step_hook != nullptr) output_step_hook("write_tables");
    TableWriter w(code);
    w.table("short", "yydgoto", 40, t.dgoto.data(), static_cast<int>(t.dgoto.size()));
    const int *base = t.base.data();
    w.table(t.type_of("yysindex"), "yysindex", 39, base, t.nstates);
    w.table(t.type_of("yyrindex"), "yyrindex", 39, base + t.nstates, t.nstates);
    w.table(t.type_of("yygindex"), "yygindex", 39, base + 2 * t.nstates, g.nvars - 1);
    fprintf(code.code_file, "#define YYTABLESIZE %d\n", t.high);
    ++code.outline;
    w.table(t.type_of("yytable"), "yytable", 40, t.table.data(), t.high + 1);
    w.table(t.type_of("yycheck"), "yycheck", 40, t.check.data(), t.high + 1);
    if (output_step_hook != nullptr) output_step_hook(nullptr);
}

namespace {

std::vector<int> rhs_codes(const Grammar &g, std::vector<int> *starts) {
    const int max = max_token_value(g);
    std::vector<int> codes;
    for (int r = 2; r < g.nrules; ++r) {
        starts->push_back(static_cast<int>(codes.size()));
        for (int i = g.rrhs[r]; g.ritem[i] >= 0; ++i) codes.push_back(symbol_code(g, g.ritem[i], max));
        codes.push_back(-1);
    }
    return codes;
}

const char *table_type(const std::vector<int> &values) {
    for (int v : values)
        if (v < -32768 || v > 32767) return "int";
    return "short";
}

}  // namespace

void output_rhs_tables(CodeWriter &code, const Grammar &g) {
    if (!g.error_verbose) return;
    std::vector<int> starts;
    const std::vector<int> codes = rhs_codes(g, &starts);
    TableWriter w(code);
    w.table(table_type(starts), "yyprhs", 41, starts.data(), static_cast<int>(starts.size()));
    w.table(table_type(codes), "yyrhs", 42, codes.data(), static_cast<int>(codes.size()));
}

void output_rhs_declarations(CodeWriter &code, const Grammar &g) {
    if (!g.error_verbose) return;
    std::vector<int> starts;
    const std::vector<int> codes = rhs_codes(g, &starts);
    fprintf(code.code_file, "extern const %s yyprhs[];\nextern const %s yyrhs[];\n",
            table_type(starts), table_type(codes));
    code.outline += 2;
}
