#!/usr/bin/env python3
"""Generates the sample index package db/amostra/IND_ZORV.zip.

The four data files (one INSERT per line, Latin-1, CR LF) are written into a
temporary folder with a fixed modification time and packed with
`zorv-cli empacotar-indices`, which writes the control files the import checks.

    db/amostra/gerar_amostra.py --cli build/zorv-cli [--de 2025-12 --ate 2028-12] [--saida ARQ.zip]

Contents:
  DIAUTIL         every business day from 1967-01-01 to 2030-12-31: Monday to Friday
                  minus the Brazilian national holidays (1 Jan, Carnival Monday and
                  Tuesday, Good Friday, 21 Apr, 1 May, Corpus Christi, 7 Sep, 12 Oct from
                  1980, 2 Nov, 15 Nov, 20 Nov from 2024, 25 Dec; Carnival, Good Friday and
                  Corpus Christi computed from Easter).
  one edition per month from --de to --ate (the edital date is the first day of
  the month); for each edition E:
  SIMPLIFICADO    every competence from 1967-01 to E's month: JAM and simplified factors
                  of the six option classes;
  PRORATA         every business day from the 10th of E's month to the 9th of the next
                  month (the payment dates whose edital is E);
  GUIARESCISORIA  every pair (due date, payment date) with the payment date as above and
                  the due date a business day before it, from the first day of the month
                  two months before E on.

The factors are SYNTHETIC: smooth, plausible numbers made up for demonstration and
tests. They are not the fund's indices; real packages are published by the bank.
"""

import argparse
import datetime as dt
import os
import subprocess
import sys
import tempfile
import time

INICIO_CALENDARIO = dt.date(1967, 1, 1)
FIM_CALENDARIO = dt.date(2030, 12, 31)

# Annual interest of the six option classes (1967, 1968, 1969, 1970, up to
# 09/1971, from 09/1971 on) used for the JAM factors, and for the simplified
# factors (which must cover the JAM of any class the calculation pairs them with).
TAXAS_JAM = [0.06, 0.055, 0.05, 0.045, 0.04, 0.03]
TAXAS_SIMPLIFICADO = [0.07, 0.065, 0.06, 0.055, 0.05, 0.05]

COLUNAS_JAM = ["IN_JAM_OPCAO_67", "IN_JAM_OPCAO_68", "IN_JAM_OPCAO_69", "IN_JAM_OPCAO_70",
               "IN_JAM_OPCAO_ATE_0971", "IN_JAM_OPCAO_MAIOR_0971"]
COLUNAS_SERIE = [
    ["IN_SIMPLIFICADO_1_OPCAO_67", "IN_SIMPLIFICADO_1_OPCAO_68", "IN_SIMPLIFICADO_1_OPCAO_69",
     "IN_SIMPLIFICADO_1_OPCAO_70", "IN_SMPLO_1_OPCAO_ATE_0971", "IN_SMPLO_1_OPCAO_MAIOR_0971"],
    ["IN_SIMPLIFICADO_2_OPCAO_67", "IN_SIMPLIFICADO_2_OPCAO_68", "IN_SIMPLIFICADO_2_OPCAO_69",
     "IN_SIMPLIFICADO_2_OPCAO_70", "IN_SMPLO_2_OPCAO_ATE_0971", "IN_SMPLO_2_OPCAO_MAIOR_0971"],
]


def pascoa(ano):
    """Easter Sunday (Gregorian calendar, anonymous algorithm)."""
    a = ano % 19
    b, c = divmod(ano, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    mes, dia = divmod(h + l - 7 * m + 114, 31)
    return dt.date(ano, mes, dia + 1)


def feriados(ano):
    p = pascoa(ano)
    fixos = [(1, 1), (4, 21), (5, 1), (9, 7), (11, 2), (11, 15), (12, 25)]
    if ano >= 1980:
        fixos.append((10, 12))  # Nossa Senhora Aparecida (Lei 6.802/1980)
    if ano >= 2024:
        fixos.append((11, 20))  # Consciência Negra (Lei 14.759/2023)
    r = {dt.date(ano, m, d) for m, d in fixos}
    r |= {p - dt.timedelta(days=48), p - dt.timedelta(days=47),  # Carnival Monday, Tuesday
          p - dt.timedelta(days=2),                               # Good Friday
          p + dt.timedelta(days=60)}                              # Corpus Christi
    return r


def dias_uteis():
    todos = set()
    for ano in range(INICIO_CALENDARIO.year, FIM_CALENDARIO.year + 1):
        todos |= feriados(ano)
    d = INICIO_CALENDARIO
    r = []
    while d <= FIM_CALENDARIO:
        if d.weekday() < 5 and d not in todos:
            r.append(d)
        d += dt.timedelta(days=1)
    return r


def mes_indice(ano, mes):
    return ano * 12 + (mes - 1)


def data_mes(indice, dia=1):
    return dt.date(indice // 12, indice % 12 + 1, dia)


def atualizacao_mensal(indice):
    """Synthetic monthly monetary update, between 0.08 % and 0.12 %."""
    return 0.0008 + 0.0004 * (indice % 7) / 6


def taxa_mensal(anual):
    return (1 + anual) ** (1 / 12) - 1


def fator(x):
    return format(round(x, 6), ".6f").rstrip("0").rstrip(".")


def sql_data(d):
    return "'" + d.isoformat() + "'"


def escrever(pasta, nome, linhas, carimbo):
    caminho = os.path.join(pasta, nome)
    with open(caminho, "w", encoding="latin-1", newline="") as f:
        for l in linhas:
            f.write(l + "\r\n")
    os.utime(caminho, (carimbo, carimbo))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", required=True, help="zorv-cli executable")
    ap.add_argument("--de", default="2025-12", help="first edition, AAAA-MM")
    ap.add_argument("--ate", default="2028-12", help="last edition, AAAA-MM")
    ap.add_argument("--saida", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "IND_ZORV.zip"))
    args = ap.parse_args()

    primeira = mes_indice(*map(int, args.de.split("-")))
    ultima = mes_indice(*map(int, args.ate.split("-")))
    uteis = dias_uteis()

    dia_util = ["INSERT INTO QHBTBT15_DIA_UTIL (DT_UTIL) VALUES (%s);" % sql_data(d) for d in uteis]

    simplificado, prorata, guia = [], [], []
    primeira_competencia = mes_indice(1967, 1)
    for e in range(primeira, ultima + 1):
        edital = data_mes(e)
        # Factors accumulated from each competence up to the edition, newest first.
        acum_jam = [1.0] * 6
        acum_simp = [1.0] * 6
        por_competencia = {}
        for c in range(e, primeira_competencia - 1, -1):
            por_competencia[c] = (list(acum_jam), list(acum_simp))
            u = atualizacao_mensal(c)
            for k in range(6):
                acum_jam[k] *= (1 + taxa_mensal(TAXAS_JAM[k])) * (1 + u)
                acum_simp[k] *= (1 + taxa_mensal(TAXAS_SIMPLIFICADO[k])) * (1 + u)
        for c in range(primeira_competencia, e + 1):
            jam, simp = por_competencia[c]
            valores = [fator(j - 1) for j in jam]
            valores += [fator(s) for s in simp]
            valores += [fator(s * (1 + taxa_mensal(TAXAS_SIMPLIFICADO[k]) / 2)) for k, s in enumerate(simp)]
            colunas = COLUNAS_JAM + COLUNAS_SERIE[0] + COLUNAS_SERIE[1]
            simplificado.append(
                "INSERT INTO QHBTBT17_INDICE_SIMPLIFICADO (DT_EDITAL_SIMPLIFICADO, DT_COMPETENCIA_SIMPLIFICADO, "
                + ", ".join(colunas) + ") VALUES (" + sql_data(edital) + ", " + sql_data(data_mes(c)) + ", "
                + ", ".join(valores) + ");")

        inicio_janela = data_mes(e, 10)
        fim_janela = data_mes(e + 1, 9)
        pagamentos = [d for d in uteis if inicio_janela <= d <= fim_janela]
        for p in pagamentos:
            d = (p - inicio_janela).days
            prorata.append(
                "INSERT INTO QHBTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, IN_ATRASO_MES, "
                "IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES (%s, %s, %s, %s, %s);" % (
                    sql_data(edital), sql_data(p), fator(0.08 * 1.05 * (1 + 0.0002 * d)),
                    fator(0.08 * 1.10 * (1 + 0.0002 * (d + 30))), fator(0.08 * 1.10 * (1 + 0.0002 * d))))
        inicio_vencimentos = data_mes(e - 2)
        vencimentos = [d for d in uteis if inicio_vencimentos <= d <= fim_janela]
        for v in vencimentos:
            for p in pagamentos:
                if v >= p:
                    continue
                atraso = (p - v).days
                multa_atraso = 1.05 if atraso <= 30 else 1.10
                guia.append(
                    "INSERT INTO QHBTBT16_INDICE_GUIA_RESCISORIA (DT_EDITAL_GUIA, DT_VENCIMENTO, "
                    "DT_RCLTO_INDICE_RESCISORIA, VR_INDICE, VR_INDICE_MULTA_RESCISORIA) VALUES (%s, %s, %s, %s, %s);"
                    % (sql_data(edital), sql_data(v), sql_data(p), fator(0.08 * (multa_atraso + 0.0003 * atraso)),
                       fator(0.5 * (1.10 + 0.0003 * atraso))))

    # A fixed modification time (local time), so the package is the same
    # wherever it is generated.
    carimbo = time.mktime((2025, 12, 1, 8, 0, 0, 0, 0, -1))
    with tempfile.TemporaryDirectory() as pasta:
        escrever(pasta, "DIAUTIL", dia_util, carimbo)
        escrever(pasta, "GUIARESCISORIA", guia, carimbo)
        escrever(pasta, "SIMPLIFICADO", simplificado, carimbo)
        escrever(pasta, "PRORATA", prorata, carimbo)
        saida = os.path.abspath(args.saida)
        r = subprocess.run([args.cli, "empacotar-indices", pasta, saida])
        if r.returncode != 0:
            sys.exit(r.returncode)
    print("%s: %d dias úteis, %d linhas simplificado, %d pro rata, %d guia" % (
        saida, len(dia_util), len(simplificado), len(prorata), len(guia)))


if __name__ == "__main__":
    main()
