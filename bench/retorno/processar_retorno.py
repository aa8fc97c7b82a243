# Turns a termination file (inside its envelope, or plain) into the bank's
# processed return: every company guide paid at bank 104, agency 01234 on
# 15/12/2025 and processed on 17/12/2025; the block check digits of the sent
# file are not part of the return.
import sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
try:
    z = zipfile.ZipFile(src)
    nome = [n for n in z.namelist() if n.upper().endswith('.ZV')][0]
    dados = z.read(nome).decode('latin-1')
except zipfile.BadZipFile:
    dados = open(src, encoding='latin-1').read()
out = []
for l in dados.split('\r\n'):
    if not l:
        continue
    if l.startswith('10'):
        l = l[:260] + '104' + '01234' + '20251215' + '20251217' + '    ' + l[288:]
    out.append(l)
open(dst, 'w', encoding='latin-1', newline='').write('\r\n'.join(out) + '\r\n')
