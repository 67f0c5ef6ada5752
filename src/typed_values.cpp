// The typed-value mode's value_type and its runtime.
//
// note [value kinds]: a value_type is a buffer sized and aligned for the
// largest of the grammar's types and one byte, its kind: 0 when it holds
// nothing, else k when it holds a value of value_types[k - 1].  The kind of a
// type is yyindex<T>(), the first of the grammar's types that is T, so that
// two spellings of one type share a kind.  The parser keeps every slot's kind
// true, also above the top of its stack, so that it can destroy what it
// holds on any way out; the actions' cases move and destroy values by their
// static types, the runtime here only where the type is not known
// statically: the shifted lookahead, error recovery, growth and the clearing
// of a parse.
#include "typed_values.h"

#include <cstdio>

#include "output_streams.h"

namespace {

// A type's text inside a string literal.
std::string quoted(const std::string &text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

void line(CodeWriter &code, const std::string &text) { code_line(code, text.c_str()); }

// A switch on a kind: the case of each type, with `body` for it, in which
// $T stands for the type.
void kind_switch(CodeWriter &code, const Grammar &g, const char *on, const std::string &body) {
    line(code, std::string("    switch (") + on + ")");
    line(code, "    {");
    for (size_t k = 0; k < g.value_types.size(); ++k) {
        std::string text = body;
        for (size_t at; (at = text.find("$T")) != std::string::npos;) text.replace(at, 2, g.value_types[k]);
        line(code, "    case " + std::to_string(k + 1) + ":");
        line(code, "        " + text);
        line(code, "        break;");
    }
    line(code, "    default:");
    line(code, "        break;");
    line(code, "    }");
}

}  // namespace

std::string typed_value_class(const Grammar &g, const std::string &parser) {
    const std::vector<std::string> &types = g.value_types;
    // The type check is compiled where YYDEBUG is nonzero; under -t also
    // where it is not defined, as in the code file.
    const char *checked = tflag ? "#if !defined(YYDEBUG) || YYDEBUG\n" : "#if defined(YYDEBUG) && YYDEBUG\n";
    std::string index = "0";
    for (size_t k = types.size(); k-- > 0;)
        index = "std::is_same<YYT, " + types[k] + ">::value ? " + std::to_string(k + 1) + " : " + index;
    std::string members;
    for (size_t k = 0; k < types.size(); ++k)
        members += "            " + types[k] + " yy" + std::to_string(k + 1) + ";\n";
    return std::string("  public:\n") +
           "    class value_type\n"
           "    {\n"
           "      public:\n"
           "        value_type() = default;\n"
           "        value_type(const value_type &) = delete;\n"
           "        value_type &operator=(const value_type &) = delete;\n"
           "        template <class YYT, class... YYA> YYT &emplace(YYA &&...yyargs)\n"
           "        {\n"
           "            static_assert(yyindex<YYT>() != 0, \"emplace<T>(): T is none of the grammar's value types\");\n"
           "            if (yykind != 0) yyclear();\n"
           "            YYT *yyp = ::new (static_cast<void *>(yybuffer)) YYT(std::forward<YYA>(yyargs)...);\n"
           "            yykind = yyindex<YYT>();\n"
           "            return *yyp;\n"
           "        }\n"
           "        template <class YYT> YYT &as()\n"
           "        {\n"
           "            static_assert(yyindex<YYT>() != 0, \"as<T>(): T is none of the grammar's value types\");\n" +
           checked +
           "            if (yykind != yyindex<YYT>()) yybadkind(yykind, yyindex<YYT>());\n"
           "#endif\n"
           "            return *yyget<YYT>();\n"
           "        }\n"
           "        template <class YYT> static constexpr unsigned char yyindex()\n"
           "        {\n"
           "            return " + index + ";\n"
           "        }\n"
           "      private:\n"
           "        friend class " + parser + ";\n"
           "        template <class YYT> YYT *yyget()\n"
           "        {\n"
           "#if __cplusplus >= 201703L\n"
           "            return std::launder(reinterpret_cast<YYT *>(yybuffer));\n"
           "#else\n"
           "            return reinterpret_cast<YYT *>(yybuffer);\n"
           "#endif\n"
           "        }\n"
           "        template <class YYT> void yydestroy()\n"
           "        {\n"
           "            as<YYT>().~YYT();\n"
           "            yykind = 0;\n"
           "        }\n"
           "        // A value of a trivially copyable type moves as its bytes.\n"
           "        void yycopybytes(value_type &yyfrom)\n"
           "        {\n"
           "            std::memcpy(yybuffer, yyfrom.yybuffer, sizeof yybuffer);\n"
           "            yykind = yyfrom.yykind;\n"
           "            yyfrom.yykind = 0;\n"
           "        }\n"
           "        void yyclear();\n"
           "        void yymove(value_type &yyfrom);\n"
           "        void yyinit(unsigned char yywanted);\n"
           "        [[noreturn]] static void yybadkind(int yyheld, int yywanted);\n"
           "        union yystorage\n"
           "        {\n"
           "            yystorage() {}\n"
           "            ~yystorage() {}\n" +
           members +
           "        };\n"
           "        alignas(yystorage) unsigned char yybuffer[sizeof(yystorage)];\n"
           "        unsigned char yykind = 0;\n"
           "    };\n";
}

void output_typed_values(CodeWriter &code, const Grammar &g) {
    if (!g.variant) return;
    const std::vector<std::string> &types = g.value_types;
    line(code, "#include <cstdio>");
    line(code, "#include <cstdlib>");
    line(code, "#include <type_traits>");
    for (const std::string &t : types)
        line(code, "static_assert(std::is_default_constructible<" + t + ">::value, " +
                       quoted("a value type must have a default constructor: " + t) + ");");

    // The kind of each token code's value.
    std::string kinds = "static const unsigned char yytokkind[] = {";
    for (size_t c = 0; c < g.token_types.size(); ++c) {
        if (c % 8 == 0) {
            line(code, kinds);
            kinds.clear();
        }
        const int k = g.token_types[c];
        kinds += k == 0 ? std::string(" 0,")
                        : " Parser::value_type::yyindex<" + types[static_cast<size_t>(k - 1)] + ">(),";
    }
    line(code, kinds);
    line(code, "};");
    // Which kinds the shift may move as bytes.
    std::string trivial = "static const bool yytrivialkind[] = {false,";
    for (const std::string &t : types) trivial += " std::is_trivially_copyable<" + t + ">::value,";
    line(code, trivial + "};");
    std::string names = "static const char *const yytypename[] = {\"no value\",";
    for (const std::string &t : types) names += " " + quoted(t) + ",";
    line(code, names + "};");

    line(code, "void Parser::value_type::yyclear()");
    line(code, "{");
    kind_switch(code, g, "yykind", "yydestroy<$T>();");
    line(code, "}");
    line(code, "void Parser::value_type::yymove(value_type &yyfrom)");
    line(code, "{");
    kind_switch(code, g, "yyfrom.yykind", "emplace<$T>(std::move(*yyfrom.yyget<$T>())); yyfrom.yydestroy<$T>();");
    line(code, "}");
    line(code, "void Parser::value_type::yyinit(unsigned char yywanted)");
    line(code, "{");
    kind_switch(code, g, "yywanted", "emplace<$T>();");
    line(code, "}");
    line(code, "void Parser::value_type::yybadkind(int yyheld, int yywanted)");
    line(code, "{");
    line(code, "    std::fprintf(stderr, \"tarn: value_type holds %s, read as %s\\n\", yytypename[yyheld], "
               "yytypename[yywanted]);");
    line(code, "    std::abort();");
    line(code, "}");

    // The lexer's token gets a value-initialised value of its type when the
    // lexer gave it none; a value of another type is a fault.
    line(code, "void Parser::yyfixlval(int yytok)");
    line(code, "{");
    line(code, "    const unsigned char yywanted = yytok <= YYMAXTOKEN ? yytokkind[yytok] : 0;");
    line(code, "    if (yylval.yykind != 0) value_type::yybadkind(yylval.yykind, yywanted);");
    line(code, "    yylval.yyinit(yywanted);");
    line(code, "}");

    // Every value the parser holds is destroyed: the lookahead's, the
    // stack's and a result above the top not yet pushed.
    line(code, "void Parser::yyclearvalues()");
    line(code, "{");
    line(code, "    yylval.yyclear();");
    line(code, "    yychar = (-1);");
    line(code, "    if (!yyvs) return;");
    line(code, "    for (value_type *yyp = yyvs + 1; yyp <= yyvsp + 1; ++yyp) yyp->yyclear();");
    line(code, "    yyssp = yyss;");
    line(code, "    yyvsp = yyvs;");
    if (g.locations_used) line(code, "    yylsp = yyls;");
    line(code, "}");
}
