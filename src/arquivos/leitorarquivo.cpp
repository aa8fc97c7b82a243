/*
 * Checks and reads files brought from outside the program. Register keys and establishment fields
 * are checked through the validators of the establishment, address and worker entities, with each
 * failure handed to a note callback. The reader refuses anything that is not a regular file, files
 * over the size limit, long or malformed lines and empty files, and clears the lines on any
 * failure. TCargaArquivo brackets a load: it clears the reader's inconsistencies, opens a
 * transaction on the inconsistency command when none is open and commits only that one in
 * Concluir, groups inconsistency writes under a savepoint, and marks protocol records valid or
 * invalid.
 */
#include "arquivos/leitorarquivo.h"

#include "base/ambiente.h"
#include "base/codigos.h"
#include "app/inicializacao.h"
#include "cadastro/empresa.h"
#include "cadastro/endereco.h"
#include "cadastro/estabelecimento.h"
#include "cadastro/responsavel.h"
#include "cadastro/trabalhador.h"
#include "base/interrupcao.h"
#include "dados/dbutils.h"
#include "movimento/protocolo.h"
#include "util/utilitarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

// ---------------------------------------------------------------- key checks

void ConferirChaveRegistro(const TRegRegistro &r, bool registroTrabalhador, TEstabelecimento &est,
                           TTrabalhador &trabalhador,
                           const std::function<void(const QString &, const QString &)> &anotar) {
  // Each check reads u.ErroConversao right after its own conversion call, so the order of calls
  // matters. A failed conversion is noted with a label and u.ValorErroConversao; otherwise the
  // value goes onto the entity and its validator's Mensagem is noted.
  TUtilitarios &u = Utilitarios();
  const int tipo = u.ConverterInteiro(r.TipoInscricao);
  if (!u.ErroConversao.isEmpty()) {
    anotar(QStringLiteral("Tipo de Inscrição: ") + u.ValorErroConversao, u.ErroConversao);
  } else {
    est.TipoInscricao = tipo;
    if (!est.ValidarTipoInscricao())
      anotar(r.TipoInscricao, est.Mensagem);
  }
  Campos::ConferirNumero(r.Inscricao);
  if (!u.ErroConversao.isEmpty()) {
    anotar(QStringLiteral("Inscrição: ") + u.ValorErroConversao, u.ErroConversao);
  } else {
    // The type is set again here so that the inscription is validated with the type just read,
    // even when the type's conversion failed and the branch above did not set it.
    est.TipoInscricao = tipo;
    est.Inscricao = r.Inscricao;
    if (!est.ValidarInscricao())
      anotar(r.Inscricao, est.Mensagem);
  }
  if (registroTrabalhador) {
    Campos::ConferirNumero(r.Pis);
    if (!u.ErroConversao.isEmpty()) {
      anotar(QStringLiteral("PIS/PASEP: ") + u.ValorErroConversao, u.ErroConversao);
    } else {
      trabalhador.PIS = r.Pis;
      if (!trabalhador.ValidarPIS())
        anotar(r.Pis, trabalhador.Mensagem);
    }
    Campos::ConferirData(r.Admissao);
    if (!u.ErroConversao.isEmpty()) {
      anotar(QStringLiteral("Data de Admissão: ") + u.ValorErroConversao, u.ErroConversao);
    } else if (u.ClassificarData(Campos::DataTexto(r.Admissao)) == 2) {
      anotar(r.Admissao, "0043"_msg);
    }
    // The category is only checked for conversion; its value is not kept.
    u.ConverterInteiro(r.Categoria);
    if (!u.ErroConversao.isEmpty())
      anotar(QStringLiteral("Categoria: ") + u.ValorErroConversao, u.ErroConversao);
  }
}

bool ConferirChavesRegistros(const TArrRegRegistro &registros, const TProgressoLeitor &progresso,
                             const std::function<bool(int)> &semChave, const std::function<bool(int)> &trabalhador,
                             TEstabelecimento &responsavel, TEstabelecimento &empresa, TTrabalhador &t,
                             const std::function<void(int, const QString &, const QString &)> &anotar) {
  const int n = static_cast<int>(registros.size());
  // The register at i is checked only after the cancel test, and false comes only from a cancel.
  // Progress advances once per register, including those without a key. Type 0 registers use the
  // declarant entity, all others the company entity.
  for (int i = 0; i < n; ++i) {
    if (progresso.Cancelado())
      return false;
    const TRegRegistro &r = registros[static_cast<size_t>(i)];
    if (!semChave(r.Tipo))
      ConferirChaveRegistro(r, trabalhador(r.Tipo), r.Tipo == 0 ? responsavel : empresa, t,
                            [&](const QString &conteudo, const QString &codigo) { anotar(i, conteudo, codigo); });
    progresso.Avancar();
  }
  return true;
}

// ---------------------------------------------------------------- establishment checks

void CopiarEndereco(QStringView linha, const TBlocoEndereco &bloco, TEndereco &end) {
  // Trailing blanks are removed from the text fields but not from the CEP.
  end.Logradouro = SemBrancosFinais(bloco.Logradouro.Em(linha));
  end.Bairro = SemBrancosFinais(bloco.Bairro.Em(linha));
  end.CEP = bloco.Cep.Em(linha);
  end.Localidade = SemBrancosFinais(bloco.Localidade.Em(linha));
  end.UF = SemBrancosFinais(bloco.Uf.Em(linha));
}

void ConferirEstabelecimento(std::span<const TCampoEstabelecimento> campos, QStringView linha,
                             TEstabelecimento &est, TConteudoEstabelecimento textos,
                             const std::function<void(const QString &, const QString &)> &anotar) {
  using C = TConferenciaEstabelecimento;
  // The validators read what the entity already holds, not the line. A numeric field must be all
  // digits ("0011", noted with its label and text) before its validator runs. With Cadastro texts,
  // a field that has one notes the entity's stored value instead of the line's text.
  TUtilitarios &u = Utilitarios();
  TEndereco &end = est.Endereco();
  // One check: a number's digits first; a failing check's code from the
  // entity that ran it, with the field's text or the text the entity holds.
  auto conferir = [&](const TCampoLeiaute &campo, bool numero, TNegocio &quem, const std::function<bool()> &valido,
                      const QString *registro) {
    const QString texto = campo.Em(linha);
    if (numero && !u.EhNumerico(texto))
      anotar(QString::fromUtf8(campo.Rotulo) + QStringLiteral(": ") + texto, "0011"_msg);
    else if (!valido())
      anotar(registro && textos == TConteudoEstabelecimento::Cadastro ? *registro : texto, quem.Mensagem);
  };
  // The checks of a company, and of a declarant, on the entity that has them.
  auto empresa = [&]() -> TEmpresa & { return dynamic_cast<TEmpresa &>(est); };
  // These casts are only made for the checks that need them; a reference dynamic_cast throws
  // std::bad_cast when est is not of that type.
  auto responsavel = [&]() -> TResponsavel & { return dynamic_cast<TResponsavel &>(est); };
  for (const TCampoEstabelecimento &c : campos) {
    const TCampoLeiaute &f = c.Campo;
    switch (c.Conferencia) {
    case C::TipoInscricao: conferir(f, false, est, [&] { return est.ValidarTipoInscricao(); }, nullptr); break;
    case C::Inscricao: conferir(f, false, est, [&] { return est.ValidarInscricao(); }, nullptr); break;
    case C::RazaoSocial:
      conferir(f, false, est, [&] { return est.ValidarRazaoSocial(true); }, &est.RazaoSocial);
      break;
    case C::Telefone:
      // The DDD and the number are digits as one field; the number is what
      // a failing check records.
      if (!u.EhNumerico(f.Em(linha)))
        conferir(f, true, est, {}, nullptr);
      else if (!est.ValidarTelefone())
        anotar(est.Telefone, est.Mensagem);
      break;
    case C::Ddd: conferir(f, false, est, [&] { return est.ValidarDDD(); }, nullptr); break;
    case C::Contato:
      conferir(f, false, est, [&] { return responsavel().ValidarContato(); }, &responsavel().Contato);
      break;
    case C::Email: conferir(f, false, est, [&] { return est.ValidarEmail(); }, &est.Email); break;
    case C::Cnae: conferir(f, true, est, [&] { return empresa().ValidarCNAE(); }, nullptr); break;
    case C::Simples: conferir(f, true, est, [&] { return empresa().ValidarSimples(); }, nullptr); break;
    case C::Fpas: conferir(f, true, est, [&] { return empresa().ValidarFPAS(); }, nullptr); break;
    // A number field is only checked for digits.
    case C::Numero: conferir(f, true, est, [] { return true; }, nullptr); break;
    case C::Endereco: {
      // The address block is located from the field's start, and its five parts are checked
      // against the TEndereco of the establishment.
      const TBlocoEndereco b = BlocoEndereco(f.Inicio);
      conferir(b.Logradouro, false, end, [&] { return end.ValidarLogradouro(); }, &end.Logradouro);
      conferir(b.Bairro, false, end, [&] { return end.ValidarBairro(); }, &end.Bairro);
      conferir(b.Cep, true, end, [&] { return end.ValidarCEP(); }, nullptr);
      conferir(b.Localidade, false, end, [&] { return end.ValidarLocalidade(); }, &end.Localidade);
      conferir(b.Uf, false, end, [&] { return end.ValidarUF(); }, &end.UF);
      break;
    }
    }
  }
}



// ---------------------------------------------------------------- reading

QString NaturezaCaminho(const QString &caminho) {
  // stat follows links, so a link to a regular file counts as one. An empty answer means a regular
  // file, or a path that stat could not reach, which the caller's open then reports.
  struct stat st;
  if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
    return QString();
  if (S_ISREG(st.st_mode))
    return QString();
  if (S_ISDIR(st.st_mode))
    return QStringLiteral("uma pasta");
  if (S_ISFIFO(st.st_mode))
    return QStringLiteral("um FIFO (pipe nomeado)");
  if (S_ISSOCK(st.st_mode))
    return QStringLiteral("um socket");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    return QStringLiteral("um dispositivo");
  return QStringLiteral("algo que não é um arquivo comum");
}

TFalhaLeitura ConferirArquivoExterno(const QString &caminho, const TLimitesArquivo &limites) {
  const QString nome = QFileInfo(caminho).fileName();
  // The checks run in order: the kind ("1198"), opening ("0151"), then size ("1199"). With a limit
  // of 1000 a 1500-byte file gives "x tem 1500 bytes; o limite é de 1000 bytes".
  const QString natureza = NaturezaCaminho(caminho);
  if (!natureza.isEmpty())
    return {"1198"_msg, QStringLiteral("%1 é %2").arg(nome, natureza)};
  QFile arquivo(caminho);
  if (caminho.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
    return {"0151"_msg, QDir::toNativeSeparators(caminho)};
  const qint64 tamanho = arquivo.size();
  if (tamanho > limites.Tamanho)
    return {"1199"_msg, QStringLiteral("%1 tem %2 bytes; o limite é de %3 bytes").arg(nome).arg(tamanho).arg(limites.Tamanho)};
  return {};
}

namespace {

// The reading itself, into the divisor (its lines, compact or not, are
// taken by the caller); `vazio` tells whether no line came.
TFalhaLeitura Ler(const QString &caminho, const TLimitesArquivo &limites, TDivisorLinhas &divisor,
                  const std::function<bool()> &vazio) {
  // The file is checked again and then opened anew; LerLinhas itself stops at limites.Tamanho.
  const TFalhaLeitura antes = ConferirArquivoExterno(caminho, limites);
  if (antes.Falhou())
    return antes;
  const QString nome = QFileInfo(caminho).fileName();
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly))
    return {"0151"_msg, QDir::toNativeSeparators(caminho)};
  divisor.Reservar(arquivo.size());
  TRegraLinhas regra(divisor, limites.Linha);
  if (!LerLinhas(arquivo, regra, limites.Tamanho)) {
    // A failure with no device error means the limit was reached while reading, so the file grew
    // after its size was checked.
    if (arquivo.error() != QFileDevice::NoError)
      return {"0151"_msg, QDir::toNativeSeparators(caminho)};
    // A file that grows while it is read.
    return {"1199"_msg, QStringLiteral("%1 tem mais de %2 bytes; o limite é de %2 bytes").arg(nome).arg(limites.Tamanho)};
  }
  // A long line gives "1200"; any other refusal of the line rule gives "1201".
  if (!regra.Concluir())
    return {regra.Recusa() == TRegraLinhas::rLinhaLonga ? "1200"_msg : "1201"_msg, regra.Motivo(nome)};
  // vazio runs only after a complete reading, and it is what finishes the divisor.
  if (vazio())
    return {"1194"_msg, nome};
  return {};
}

} // namespace

TFalhaLeitura LerArquivoExterno(const QString &caminho, const TLimitesArquivo &limites, TLinhasLatin1 &linhas) {
  // This form has the divisor write straight into linhas; on any failure they are cleared, so the
  // caller never sees part of a file.
  linhas.clear();
  TDivisorLinhas divisor(&linhas);
  const TFalhaLeitura falha = Ler(caminho, limites, divisor, [&] {
    divisor.Concluir();
    return linhas.isEmpty();
  });
  if (falha.Falhou())
    linhas.clear();
  return falha;
}

TFalhaLeitura LerArquivoExterno(const QString &caminho, const TLimitesArquivo &limites, QStringList &linhas) {
  // This form collects the lines inside the divisor and takes them from Concluir.
  linhas.clear();
  TDivisorLinhas divisor;
  const TFalhaLeitura falha = Ler(caminho, limites, divisor, [&] {
    linhas = divisor.Concluir();
    return linhas.isEmpty();
  });
  if (falha.Falhou())
    linhas.clear();
  return falha;
}

// ---------------------------------------------------------------- the bracket

TCargaArquivo::TCargaArquivo(TArquivo &leitor, const TProgressoLeitor *progresso)
    : m_leitor(leitor), m_progresso(progresso), m_sessao(leitor.Sessao, false), m_etapa(m_sessao) {
  // The reader's own inconsistency command is used when it has one, the session's otherwise. A
  // transaction is started and remembered for Concluir only when none is open, so one opened by
  // the caller stays the caller's to end.
  TComando *autonomo =
      leitor.ComandoInconsistencia ? leitor.ComandoInconsistencia : &m_sessao.ComandoInconsistencias();
  leitor.LimparInconsistencias();
  if (!autonomo->EmTransacao()) {
    autonomo->Iniciar();
    m_confirmar.comando = autonomo;
  }
}

TCargaArquivo::~TCargaArquivo() = default;

void TCargaArquivo::Concluir() {
  // Only the transaction this object opened is committed, and the pointer is cleared so a second
  // call does nothing.
  if (m_confirmar.comando && m_confirmar.comando->EmTransacao())
    m_confirmar.comando->Confirmar();
  m_confirmar.comando = nullptr;
}

bool TCargaArquivo::GravarJuntas(const std::function<bool()> &gravar) {
  // True from gravar releases the savepoint and keeps the writes; false rolls back to it; an
  // exception rolls back and is rethrown.
  TIbxUtils &sessao = *m_leitor.Sessao;
  TComando *comando =
      m_leitor.ComandoInconsistencia ? m_leitor.ComandoInconsistencia : &sessao.ComandoAutonomo();
  sessao.ExecutarComando(QStringLiteral("SAVEPOINT INCONSISTENCIAS_JUNTAS"), comando);
  auto desfazer = [&] { sessao.ExecutarComando(QStringLiteral("ROLLBACK TO SAVEPOINT INCONSISTENCIAS_JUNTAS"), comando); };
  bool gravadas = false;
  try {
    gravadas = gravar();
  } catch (...) {
    desfazer();
    throw;
  }
  if (gravadas)
    sessao.ExecutarComando(QStringLiteral("RELEASE SAVEPOINT INCONSISTENCIAS_JUNTAS ONLY"), comando);
  else
    desfazer();
  return gravadas;
}

// True when the program received a signal or the progress was cancelled.
bool TCargaArquivo::Interrompida() const { return Interrompido() || (m_progresso && m_progresso->Cancelado()); }

std::unique_ptr<TProtocolo> TCargaArquivo::MarcarRegistro(TIbxUtils *sessao, const QString &identificador,
                                                          bool valido, double quando,
                                                          const std::function<bool(const TProtocolo &)> &conferir) {
  // A blank identifier, a record that cannot be found, a refusal by conferir or a failed
  // MarcarValidade each give null. A null sessao keeps the protocol's own session.
  if (identificador.trimmed().isEmpty())
    return nullptr;
  auto registro = std::make_unique<TProtocolo>();
  if (sessao)
    registro->Sessao = sessao;
  registro->Identificador = identificador;
  if (!registro->LocalizarPorIdentificador() || (conferir && !conferir(*registro)) ||
      !registro->MarcarValidade(valido, quando))
    return nullptr;
  return registro;
}

std::unique_ptr<TProtocolo> TCargaArquivo::MarcarRegistro(const QString &identificador, bool valido, double quando,
                                                          const std::function<bool(const TProtocolo &)> &conferir) const {
  // Only invalid marks are skipped on interruption; valid marks are still made.
  if (!valido && Interrompida())
    return nullptr;
  return MarcarRegistro(m_leitor.Sessao, identificador, valido, quando, conferir);
}

void TCargaArquivo::CopiaSuporte(const QStringList &linhas, const QString &nome) {
  // Written only when GravaArquivo is "S": each line as Latin-1 ending in CRLF. QSaveFile replaces
  // an existing copy only on commit; failures are ignored.
  if (GravaArquivo != QLatin1String("S"))
    return;
  QSaveFile copia(QDir(PastaPrograma()).filePath(nome));
  if (!copia.open(QIODevice::WriteOnly))
    return;
  for (const QString &l : linhas)
    copia.write(l.toLatin1() + "\r\n");
  copia.commit();
}
