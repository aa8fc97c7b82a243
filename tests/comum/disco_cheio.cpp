// A full disk for the process tests, loaded into a program with LD_PRELOAD:
// writes into files under ZORV_TESTE_DISCO_PASTA whose name matches
// ZORV_TESTE_DISCO_ARQUIVOS (a shell pattern, default "*") get
// ZORV_TESTE_DISCO_LIVRE bytes in all (default 0) and then fail with ENOSPC,
// as they would on a disk that filled up. With ZORV_TESTE_DISCO_RENOMEAR set,
// a rename onto such a file right in that folder (not in a folder under it)
// fails with EACCES instead. Everything else
// (the database, other folders) is untouched.

#include <dlfcn.h>
#include <errno.h>
#include <fnmatch.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct TConfiguracao {
  const char *pasta = nullptr;
  size_t tamanhoPasta = 0;
  const char *padrao = "*";
  long long livre = 0;
  bool renomear = false;
};

const TConfiguracao &Configuracao() {
  static const TConfiguracao c = [] {
    TConfiguracao r;
    r.pasta = getenv("ZORV_TESTE_DISCO_PASTA");
    if (r.pasta && *r.pasta)
      r.tamanhoPasta = strlen(r.pasta);
    else
      r.pasta = nullptr;
    if (const char *p = getenv("ZORV_TESTE_DISCO_ARQUIVOS"); p && *p)
      r.padrao = p;
    if (const char *l = getenv("ZORV_TESTE_DISCO_LIVRE"))
      r.livre = atoll(l);
    r.renomear = getenv("ZORV_TESTE_DISCO_RENOMEAR") != nullptr;
    return r;
  }();
  return c;
}

long long g_usados = 0;

bool Atingido(const char *caminho) {
  const TConfiguracao &c = Configuracao();
  if (!c.pasta || strncmp(caminho, c.pasta, c.tamanhoPasta) != 0)
    return false;
  const char *nome = strrchr(caminho, '/');
  return fnmatch(c.padrao, nome ? nome + 1 : caminho, 0) == 0;
}

bool AtingidoFd(int fd) {
  if (!Configuracao().pasta)
    return false;
  char ligacao[64];
  char alvo[PATH_MAX];
  snprintf(ligacao, sizeof ligacao, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(ligacao, alvo, sizeof alvo - 1);
  if (n <= 0)
    return false;
  alvo[n] = '\0';
  return Atingido(alvo);
}

// How many of n bytes still fit on the "disk".
size_t Cabem(int fd, size_t n) {
  if (n == 0 || !AtingidoFd(fd))
    return n;
  const long long resto = Configuracao().livre - __atomic_load_n(&g_usados, __ATOMIC_SEQ_CST);
  const size_t cabem = resto <= 0 ? 0 : (static_cast<long long>(n) < resto ? n : static_cast<size_t>(resto));
  __atomic_add_fetch(&g_usados, static_cast<long long>(cabem), __ATOMIC_SEQ_CST);
  return cabem;
}

template <typename F> F Proxima(const char *nome) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome)); }

} // namespace

extern "C" {

ssize_t write(int fd, const void *dados, size_t n) {
  static const auto real = Proxima<ssize_t (*)(int, const void *, size_t)>("write");
  const size_t cabem = Cabem(fd, n);
  if (cabem == 0 && n > 0) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, dados, cabem);
}

size_t fwrite(const void *dados, size_t tamanho, size_t quantos, FILE *f) {
  static const auto real = Proxima<size_t (*)(const void *, size_t, size_t, FILE *)>("fwrite");
  if (tamanho == 0 || quantos == 0)
    return real(dados, tamanho, quantos, f);
  const size_t total = tamanho * quantos;
  const size_t cabem = Cabem(fileno(f), total);
  if (cabem == total)
    return real(dados, tamanho, quantos, f);
  const size_t inteiros = cabem / tamanho;
  const size_t escritos = inteiros ? real(dados, tamanho, inteiros, f) : 0;
  errno = ENOSPC;
  return escritos;
}

int rename(const char *de, const char *para) {
  static const auto real = Proxima<int (*)(const char *, const char *)>("rename");
  const char *barra = strrchr(para, '/');
  if (Configuracao().renomear && Atingido(para) && barra &&
      static_cast<size_t>(barra - para) == Configuracao().tamanhoPasta) {
    errno = EACCES;
    return -1;
  }
  return real(de, para);
}

} // extern "C"
