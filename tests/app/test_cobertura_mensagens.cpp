// Every message code written in the source with the _msg literal must have its text in the
// message table that the database is built from (db/dados/*.sql), and that table must be sound:
// one row per code, each text present and within the column's 1000 characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifndef ZORV_SRC_DIR
#error "ZORV_SRC_DIR must name the source tree"
#endif
#ifndef ZORV_DB_DIR
#error "ZORV_DB_DIR must name the db folder"
#endif

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so bytes such as "\r" and UTF-8 sequences reach the parsers
// as they are.
std::string LerArquivo(const fs::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One INSERT INTO QHBTBT13_MENSAGEM_SISTEMA found in a data file.
struct TextoMensagem {
  // Stays -1 when the statement has no NU_MENSAGEM column or its value is not plain digits; the
  // second test fails on such rows and the first ignores them.
  int codigo = -1;
  std::string texto;
  // Set for an explicit NULL, so it can be told apart from an empty quoted literal; both count as
  // a missing text.
  bool textoNulo = false;
  std::string origem;  // file:line of the statement
};

struct Instrucao {
  std::string sql;  // without comments
  int linha = 1;    // line on which the statement starts
};

// Splits a data file into statements ended by ";" outside string literals, dropping "--" comments.
std::vector<Instrucao> SepararInstrucoes(const std::string& conteudo) {
  std::vector<Instrucao> instrucoes;
  Instrucao atual;
  bool emTexto = false;
  bool vazia = true;
  int linha = 1;
  for (std::size_t i = 0; i < conteudo.size(); ++i) {
    const char c = conteudo[i];
    // A "--" comment is skipped up to its newline. The newline is still counted and kept, so later
    // statements keep the right line numbers.
    if (!emTexto && c == '-' && i + 1 < conteudo.size() && conteudo[i + 1] == '-') {
      while (i < conteudo.size() && conteudo[i] != '\n')
        ++i;
      if (i < conteudo.size()) {
        ++linha;
        atual.sql += '\n';
      }
      continue;
    }
    // Newlines inside literals and before a statement's first non-space character are counted too.
    // This is why the start line is taken separately, at the first non-space character.
    if (c == '\n')
      ++linha;
    if (!emTexto && c == ';') {
      // Whitespace-only pieces such as the gap in ";;" are not returned, and text after the last
      // ";" is never returned, so a statement must end with ";" to be seen.
      if (!vazia)
        instrucoes.push_back(atual);
      atual = Instrucao{};
      vazia = true;
      continue;
    }
    if (c == '\'')
      emTexto = !emTexto;  // a doubled quote toggles twice and stays inside the literal
    if (vazia && !std::isspace(static_cast<unsigned char>(c))) {
      vazia = false;
      atual.linha = linha;
    }
    atual.sql += c;
  }
  return instrucoes;
}

// Splits "a, 'b,c', 3" at the commas that lie outside string literals.
std::vector<std::string> SepararValores(const std::string& lista) {
  // Starts with one empty part, so "" yields one empty value and "a,,b" yields three parts with an
  // empty middle one.
  std::vector<std::string> partes(1);
  bool emTexto = false;
  for (const char c : lista) {
    if (c == '\'')
      emTexto = !emTexto;
    if (c == ',' && !emTexto) {
      partes.emplace_back();
      continue;
    }
    partes.back() += c;
  }
  for (auto& p : partes) {
    const auto ini = p.find_first_not_of(" \t\r\n");
    const auto fim = p.find_last_not_of(" \t\r\n");
    // Trims each part, and a part that is all blanks becomes empty.
    p = ini == std::string::npos ? std::string() : p.substr(ini, fim - ini + 1);
  }
  return partes;
}

std::string Maiusculas(std::string s) {
  // Bytes go through unsigned char so non-ASCII bytes never reach toupper as negative values.
  // Column names and NULL are then compared case-insensitively.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

bool SoDigitos(const std::string& s) {
  // At most nine digits, so std::stoi cannot overflow: 999999999 is below 2147483647. Signs,
  // blanks and quoted numbers such as '12' are rejected.
  return !s.empty() && s.size() < 10 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::vector<TextoMensagem> LerTextosMensagens() {
  // The whole statement must be this INSERT with a column list. Group 1 is the column list, which
  // cannot contain ")". Group 2 runs greedily to the last ")", and [\s\S] lets it span newlines.
  static const std::regex insercao(
    R"(^\s*INSERT\s+INTO\s+QHBTBT13_MENSAGEM_SISTEMA\s*\(([^)]*)\)\s*VALUES\s*\(([\s\S]*)\)\s*$)",
    std::regex::icase);
  std::vector<TextoMensagem> textos;
  const fs::path pasta = fs::path(ZORV_DB_DIR) / "dados";
  if (!fs::is_directory(pasta))
    return textos;
  std::vector<fs::path> arquivos;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.is_regular_file() && e.path().extension() == ".sql")
      arquivos.push_back(e.path());
  // Sorting gives a fixed file order, so "first inserted in" and the reported origins do not
  // depend on directory order.
  std::sort(arquivos.begin(), arquivos.end());
  for (const auto& arquivo : arquivos) {
    for (const auto& instrucao : SepararInstrucoes(LerArquivo(arquivo))) {
      std::smatch m;
      if (!std::regex_match(instrucao.sql, m, insercao))
        continue;
      const auto colunas = SepararValores(m[1].str());
      const auto valores = SepararValores(m[2].str());
      TextoMensagem t;
      t.origem = arquivo.filename().string() + ":" + std::to_string(instrucao.linha);
      // Columns and values are paired by position; extras on either side are ignored.
      for (std::size_t i = 0; i < colunas.size() && i < valores.size(); ++i) {
        const std::string coluna = Maiusculas(colunas[i]);
        const std::string& valor = valores[i];
        if (coluna == "NU_MENSAGEM") {
          t.codigo = SoDigitos(valor) ? std::stoi(valor) : -1;
        } else if (coluna == "DE_MENSAGEM") {
          if (Maiusculas(valor) == "NULL") {
            t.textoNulo = true;
          } else if (valor.size() >= 2 && valor.front() == '\'' && valor.back() == '\'') {
            const std::string dentro = valor.substr(1, valor.size() - 2);
            for (std::size_t k = 0; k < dentro.size(); ++k) {
              t.texto += dentro[k];
              // Undoes SQL quote doubling: 'D''AVILA' gives D''AVILA inside the quotes, then
              // D'AVILA.
              if (dentro[k] == '\'' && k + 1 < dentro.size() && dentro[k + 1] == '\'')
                ++k;
            }
          }
        }
      }
      // Kept even with codigo -1, so the second test can report it.
      textos.push_back(t);
    }
  }
  return textos;
}

// Counts bytes that are not continuation bytes (10xxxxxx), so each UTF-8 character counts once.
// For example, "ção" is 5 bytes but 3 characters.
std::size_t CaracteresUtf8(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](unsigned char c) {
    return (c & 0xC0) != 0x80;
  }));
}

// code -> every place "NNNN"_msg or "PPNNNN"_msg appears in the source
std::map<int, std::vector<std::string>> CodigosUsadosNoFonte() {
  // Group 2 alone gives the code, so "FE9902"_msg and "9902"_msg both count as 9902. A three-digit
  // key, or a literal split across lines, is not matched.
  static const std::regex literal(R"re("([0-9A-Z]{2})?([0-9]{4})"_msg)re");
  std::map<int, std::vector<std::string>> usos;
  const fs::path raiz(ZORV_SRC_DIR);
  if (!fs::is_directory(raiz))
    return usos;
  for (const auto& e : fs::recursive_directory_iterator(raiz)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp"))
      continue;
    std::istringstream linhas(LerArquivo(e.path()));
    std::string linha;
    for (int n = 1; std::getline(linhas, linha); ++n) {
      for (std::sregex_iterator it(linha.begin(), linha.end(), literal), fim; it != fim; ++it)
        usos[std::stoi((*it)[2].str())].push_back(
          fs::relative(e.path(), raiz).generic_string() + ":" + std::to_string(n));
    }
  }
  return usos;
}

TEST(CoberturaMensagens, TodoCodigoUsadoNoFonteTemTexto) {
  // A code listed twice keeps its first valid text, and rows with no code or no text are left out.
  std::map<int, std::string> comTexto;
  for (const auto& t : LerTextosMensagens())
    if (t.codigo >= 0 && !t.textoNulo && !t.texto.empty())
      comTexto.emplace(t.codigo, t.texto);

  std::ostringstream faltantes;
  for (const auto& [codigo, lugares] : CodigosUsadosNoFonte()) {
    if (comTexto.count(codigo))
      continue;
    char chave[8];
    // The code has at most four digits, so "%04d" fits in 8 bytes; 902 prints as "0902".
    std::snprintf(chave, sizeof chave, "%04d", codigo);
    faltantes << "\n  " << chave << " sem texto, usado em:";
    for (const auto& l : lugares)
      faltantes << "\n    " << l;
  }
  // Every missing code is gathered into one failure message instead of stopping at the first one.
  EXPECT_TRUE(faltantes.str().empty())
    << "Códigos de mensagem sem texto em QHBTBT13_MENSAGEM_SISTEMA:" << faltantes.str();
}

TEST(CoberturaMensagens, TabelaDeMensagensTemUmTextoValidoPorCodigo) {
  const auto textos = LerTextosMensagens();
  // An empty result means either the folder is missing or no statement matched the pattern, so the
  // remaining checks would prove nothing.
  ASSERT_FALSE(textos.empty()) << "nenhum texto de mensagem encontrado em " << ZORV_DB_DIR << "/dados";

  std::map<int, std::string> primeiro;
  for (const auto& t : textos) {
    EXPECT_GE(t.codigo, 0) << t.origem << ": NU_MENSAGEM ausente ou não numérico";
    // On a duplicate, emplace keeps the earlier entry and returns it, so the message names where
    // the code first appeared.
    const auto [it, novo] = primeiro.emplace(t.codigo, t.origem);
    EXPECT_TRUE(novo) << t.origem << ": código " << t.codigo << " já inserido em " << it->second;
    EXPECT_FALSE(t.textoNulo || t.texto.empty()) << t.origem << ": texto vazio";
    EXPECT_LE(CaracteresUtf8(t.texto), 1000u) << t.origem << ": texto com mais de 1000 caracteres";
  }
}

}  // namespace
