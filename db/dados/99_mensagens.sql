-- Textos das mensagens do sistema; cada texto redigido a partir da situação em que o sistema o mostra.
-- Cada código é a chave de QHBTBT13_MENSAGEM_SISTEMA, e as telas mostram o código de 4 dígitos
-- precedido do prefixo de 2 caracteres da tela. O caractere & é substituído, em ordem, pelos
-- argumentos que a chamada informa.

-- cadastros: alteração gravada com sucesso (mensagem padrão de alteração)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1, 'Alteração realizada com sucesso.');
-- cadastro de empresa: confirmação de exclusão de empresa que possui trabalhadores
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (2, 'A empresa possui trabalhadores cadastrados. A exclusão removerá também os vínculos, dados rescisórios e saldos desses trabalhadores. Deseja confirmar a exclusão?');
-- importação de arquivos: campo de preenchimento fixo (brancos ou noves) com conteúdo diferente do esperado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (9, 'Campo de preenchimento com conteúdo inválido: o campo deve conter somente o preenchimento fixo previsto no leiaute (brancos ou noves).');
-- importação da folha: posições 3 a 53 do registro 90 sem os 51 noves
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (10, 'O registro trailer (tipo 90) deve conter 51 noves nas posições 3 a 53.');
-- conversão: texto que deveria ser numérico não é número
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (11, 'Valor não numérico informado em campo numérico.');
-- importação de arquivos: campo que deve conter somente zeros
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (13, 'Campo deve ser preenchido somente com zeros.');
-- vínculo: categoria do trabalhador não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (14, 'Categoria do trabalhador não informada.');
-- vínculo: categoria do trabalhador igual a zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (15, 'Categoria do trabalhador inválida: a categoria não pode ser zero.');
-- vínculo: empregado doméstico (categoria 6) com CBO diferente de 005121
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (16, 'Para a categoria 6 (empregado doméstico) o CBO deve ser 005121.');
-- vínculo: CBO não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (17, 'CBO não informado.');
-- estabelecimento: CEI com dígito verificador inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (18, 'Inscrição inválida: o CEI deve ter 12 algarismos com o dígito verificador correto (ex.: 12.345.67890/12).');
-- empresa: CNAE não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (19, 'CNAE não informado.');
-- estabelecimento: CNPJ com dígito verificador inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (21, 'Inscrição inválida: o CNPJ deve ter 14 algarismos com os dígitos verificadores corretos (ex.: 11.222.333/0001-81).');
-- vínculo: banco ou conta informados sem a agência
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (22, 'Agência não informada para o banco ou a conta informados.');
-- vínculo: agência inválida ou não informada quando há conta
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (23, 'Agência inválida ou não informada: informe o número da agência, só com algarismos e diferente de zero.');
-- estabelecimento: DDD do telefone inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (24, 'DDD inválido: informe o código de área com 2 algarismos, de 11 a 99.');
-- vínculo: código de movimentação não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (27, 'Código de movimentação não informado.');
-- vínculo: código de saque não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (29, 'Código de saque não informado.');
-- vínculo: código de saque inexistente na tabela de motivos de saque
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (30, 'Código de saque inválido.');
-- vínculo: agência ou conta informadas sem o banco
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (31, 'Banco não informado para a agência ou a conta informadas.');
-- vínculo: banco inválido ou não informado quando há conta
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (32, 'Banco inválido ou não informado: o código do banco deve ter 3 dígitos diferentes de zero.');
-- complemento de saldo e arquivo de saldo: mês ou ano da competência inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (34, 'Competência inválida: o mês deve estar entre 01 e 12 e o ano deve ter 4 dígitos.');
-- cadastros: confirmação antes de gravar os dados da tela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (35, 'Deseja confirmar a gravação dos dados?');
-- cadastros e consultas: confirmação de exclusão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (36, 'Deseja confirmar a exclusão?');
-- trabalhador: CPF com dígito verificador inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (38, 'CPF inválido: informe os 11 algarismos com os dígitos verificadores corretos, ou deixe o campo em branco.');
-- vínculo: data de admissão não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (39, 'Data de admissão não informada.');
-- vínculo: aprendiz (categoria 7) admitido antes de 20/12/2000
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (40, 'Para a categoria 7 (aprendiz) a data de admissão não pode ser anterior a 20/12/2000.');
-- vínculo: contrato por prazo determinado (categoria 4) admitido antes de 22/01/1998
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (41, 'Para a categoria 4 (contrato por prazo determinado) a data de admissão não pode ser anterior a 22/01/1998.');
-- vínculo e arquivos da BELVO: data de admissão ou de movimentação anterior a 1900
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (43, 'Data inválida: a data deve ser posterior a 01/01/1900.');
-- vínculo: data de nascimento igual ou posterior à data de admissão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (44, 'Data de nascimento deve ser anterior à data de admissão.');
-- vínculo: data de admissão inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (46, 'Data de Admissão inválida: informe uma data existente no formato dd/mm/aaaa.');
-- informação rescisória: data de admissão posterior à data do dissídio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (47, 'Data do dissídio deve ser posterior à data de admissão.');
-- informação rescisória: data do dissídio inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (48, 'Data do Dissídio inválida: informe uma data existente no formato dd/mm/aaaa.');
-- vínculo: data de movimentação não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (50, 'Data de movimentação não informada.');
-- vínculo: data de movimentação inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (51, 'Data de Movimentação inválida: informe uma data existente no formato dd/mm/aaaa.');
-- trabalhador: data de nascimento anterior a 1900
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (53, 'Data de nascimento inválida: a data deve ser posterior a 01/01/1900.');
-- vínculo: CEI do tomador de serviço inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (54, 'Inscrição do Tomador inválida: o CEI deve ter 12 algarismos com o dígito verificador correto.');
-- trabalhador: data de nascimento inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (55, 'Data de Nascimento inválida: informe uma data existente no formato dd/mm/aaaa.');
-- vínculo: categorias 1, 3, 4 e 7 admitidas a partir de 05/10/1988 com data de opção diferente da admissão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (56, 'Para admissão a partir de 05/10/1988 nas categorias 1, 3, 4 e 7, a data de opção deve ser igual à data de admissão.');
-- vínculo: data de opção não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (57, 'Data de opção não informada.');
-- vínculo: categorias 1 e 3 admitidas antes de 05/10/1988 com opção posterior a 05/10/1988
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (58, 'Para admissão anterior a 05/10/1988 nas categorias 1 e 3, a data de opção não pode ser posterior a 05/10/1988.');
-- vínculo: data de opção anterior à data de admissão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (59, 'Data de opção não pode ser anterior à data de admissão.');
-- vínculo: data de opção inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (60, 'Data de Opção inválida: informe uma data existente no formato dd/mm/aaaa.');
-- vínculo: categorias 1 e 3 com data de opção anterior a 01/01/1967
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (61, 'Para as categorias 1 e 3 a data de opção não pode ser anterior a 01/01/1967.');
-- movimento e arquivos: data de pagamento do recolhimento não informada ou recolhimento não aberto
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (62, 'Data de pagamento do recolhimento não informada.');
-- movimento e arquivos: data de pagamento inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (63, 'Data de pagamento inválida ou não informada.');
-- estabelecimento e recrutador da vaga: e-mail inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (65, 'E-mail inválido: informe um endereço com um único @ e ao menos um ponto, usando apenas letras sem acento, algarismos, ponto, hífen e sublinhado (ex.: nome@empresa.com.br).');
-- cadastros: exclusão realizada com sucesso (mensagem padrão de exclusão)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (68, 'Exclusão realizada com sucesso.');
-- vínculo: CNPJ do tomador de serviço inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (69, 'Inscrição do Tomador inválida: o CNPJ deve ter 14 algarismos com os dígitos verificadores corretos.');
-- empresa: FPAS não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (70, 'FPAS não informado.');
-- trabalhador: grau de instrução não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (71, 'Grau de instrução não informado.');
-- trabalhador: grau de instrução inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (72, 'Grau de Instrução inválido: escolha um dos graus da lista.');
-- importação da folha de pagamento ou do pacote de índices concluída com sucesso
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (74, 'Importação realizada com sucesso.');
-- importação da folha concluída: pergunta se gera a solicitação de saldo dos trabalhadores importados
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (75, 'Deseja gerar o arquivo de solicitação de saldo rescisório dos trabalhadores importados?');
-- carga do arquivo de saldo concluída sem inconsistências: pergunta se abre a consulta
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (76, 'Arquivo de saldo rescisório carregado com sucesso. Deseja consultar os saldos carregados?');
-- cadastros e atualização de instituições: inclusão gravada com sucesso (mensagem padrão de inclusão)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (78, 'Informações gravadas com sucesso.');
-- vínculo: tipo de aviso prévio fora de 1 a 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (80, 'Aviso Prévio inválido: informe 1 (trabalhado), 2 (indenizado) ou 3 (ausência/dispensa).');
-- informação rescisória: indicativo de pensão alimentícia não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (81, 'Indicativo de pensão alimentícia não informado.');
-- informação rescisória: indicativo de pensão alimentícia diferente de N, P ou V
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (82, 'Indicativo de pensão alimentícia inválido: informe N (não existe), P (percentual) ou V (valor).');
-- relatórios: nenhum registro para imprimir
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (86, 'Não há informações para impressão do relatório.');
-- consultas de guias e de ocorrências: nada encontrado para consultar
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (87, 'Não há registros para consulta.');
-- solicitações de saldo e de reenvio: nenhuma empresa ou guia para solicitar
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (88, 'Não há informações para gerar a solicitação.');
-- pesquisas: chave de pesquisa não encontrada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (92, 'Registro não encontrado.');
-- trabalhador: nome inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (93, 'Nome inválido: use apenas letras sem acento (A a Z) e espaços simples, sem algarismos e sem começar por espaço.');
-- endereço: município inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (94, 'Cidade (município) inválida: use apenas letras sem acento (A a Z), algarismos e espaços simples, sem vírgula, ponto, hífen ou outros sinais e sem três letras iguais seguidas. Exemplo: SAO PAULO.');
-- endereço: bairro inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (95, 'Bairro inválido: use apenas letras sem acento (A a Z), algarismos e espaços simples, sem vírgula, ponto, hífen ou outros sinais e sem três letras iguais seguidas. Exemplo: JARDIM AMERICA.');
-- endereço: logradouro inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (96, 'Logradouro inválido: use apenas letras sem acento (A a Z), algarismos e espaços simples, sem vírgula, ponto, hífen ou outros sinais e sem três letras iguais seguidas. Exemplo: RUA DAS FLORES 100.');
-- responsável: nome do contato inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (97, 'Nome do contato inválido: informe somente letras.');
-- trabalhador: número da CTPS não informado ou igual a zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (98, 'Número da CTPS não informado.');
-- trabalhador: número da CTPS não numérico ou com um único dígito repetido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (99, 'CTPS inválida: informe o número só com algarismos, sem repetir o mesmo algarismo em todas as posições.');
-- trabalhador: número da CTPS informado para a categoria 5
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (100, 'Para a categoria 5 o número da CTPS não deve ser informado.');
-- endereço: CEP inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (101, 'CEP inválido: informe os 8 algarismos de um CEP existente (ex.: 01310-100).');
-- complemento de saldo e arquivo de saldo: ano da competência anterior a 1967
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (102, 'Competência inválida: o ano não pode ser anterior a 1967.');
-- restauração do backup: falha ao restaurar os dados
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (104, 'Não foi possível restaurar o backup. Os dados existentes foram mantidos.');
-- backup: falha ao exportar ou compactar os dados
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (107, 'Não foi possível gerar o backup.');
-- movimento: simulação ou fechamento sem trabalhador participando
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (108, 'Não há trabalhador marcado para participar do movimento.');
-- trabalhador: PIS/PASEP com dígito verificador inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (109, 'PIS/PASEP inválido: informe os 11 algarismos com o dígito verificador correto (ex.: 120.00000.07-1).');
-- vínculo: horas trabalhadas na semana iguais a zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (111, 'Horas Semanais inválidas: informe de 1 a 99 horas trabalhadas na semana.');
-- importação de arquivos: tipo de registro desconhecido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (113, 'Tipo de registro inválido.');
-- vínculo: indicativo de reposição de vaga não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (114, 'Indicativo de reposição de vaga não informado.');
-- vínculo: indicativo de reposição de vaga diferente de S ou N
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (115, 'Indicativo de reposição de vaga inválido: informe S ou N.');
-- solicitação de saldo: nenhuma empresa selecionada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (116, 'Selecione uma empresa.');
-- trabalhador: série da CTPS não informada ou igual a zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (118, 'Série da CTPS não informada.');
-- trabalhador: série da CTPS não numérica ou com um único dígito repetido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (119, 'Série da CTPS inválida: informe a série só com algarismos, sem repetir o mesmo algarismo em todas as posições.');
-- trabalhador: série da CTPS informada para a categoria 5
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (120, 'Para a categoria 5 a série da CTPS não deve ser informada.');
-- trabalhador: sexo não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (121, 'Sexo do trabalhador não informado.');
-- trabalhador: sexo diferente de 1 ou 2
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (122, 'Sexo inválido: informe 1 (masculino) ou 2 (feminino).');
-- empresa: FPAS 868 com opção pelo SIMPLES diferente de 1
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (123, 'Para o FPAS 868 a opção pelo SIMPLES deve ser 1.');
-- empresa: FPAS 582 ou 639 com opção pelo SIMPLES diferente de 1 ou 5
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (124, 'Para os FPAS 582 e 639 a opção pelo SIMPLES deve ser 1 ou 5.');
-- empresa: opção pelo SIMPLES não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (125, 'Opção pelo SIMPLES não informada.');
-- empresa: opção 4 do SIMPLES sem FPAS 604 ou sem inscrição CEI
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (126, 'A opção 4 do SIMPLES exige FPAS 604 e inscrição CEI.');
-- estabelecimento: telefone inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (128, 'Telefone inválido: informe ao menos 7 algarismos, sem o DDD, sem começar por zero e sem ser todo de zeros.');
-- estabelecimento: tipo de inscrição diferente de 1 (CNPJ) ou 2 (CEI)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (129, 'Tipo de inscrição inválido: informe 1 (CNPJ) ou 2 (CEI).');
-- importação de arquivos: tipo de remessa diferente do esperado para o arquivo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (131, 'Tipo de remessa inválido.');
-- endereço: UF não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (132, 'UF não informada.');
-- endereço: UF inexistente na tabela de unidades da federação
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (133, 'UF inválida: escolha a sigla de um estado brasileiro ou do Distrito Federal (ex.: SP).');
-- importação de arquivos: registro fora da sequência prevista
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (135, 'Registro fora de sequência: a ordem dos registros do arquivo não confere com o leiaute.');
-- informação rescisória: data do dissídio informada sem o valor
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (136, 'Valor do dissídio não informado para a data do dissídio informada.');
-- backup e restauração: pasta de backup não pôde ser criada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (137, 'Não foi possível criar a pasta de backup.');
-- participação no movimento: trabalhador com alteração cadastral pendente
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (139, 'Trabalhador com alteração cadastral pendente de confirmação.');
-- empresa: CNAE não numérico ou inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (140, 'CNAE inválido: escolha um código da lista de CNAE.');
-- participação no movimento: data de pagamento anterior à admissão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (141, 'Data de pagamento do recolhimento anterior à data de admissão.');
-- participação no movimento: saldo carregado há mais de 15 dias da data de pagamento
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (142, 'O saldo rescisório carregado tem mais de 15 dias de diferença em relação à data de pagamento. Solicite um novo arquivo de saldo rescisório.');
-- entidades: falha de acesso à base de dados
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (144, 'Não foi possível gravar ou consultar as informações na base de dados.');
-- vínculo: data de início do aviso prévio informada para aviso indenizado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (145, 'Para aviso prévio indenizado a data de início do aviso não deve ser informada.');
-- cadastro do trabalhador: confirmação da inclusão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (146, 'Deseja confirmar a inclusão do trabalhador?');
-- cadastro do trabalhador: confirmação da alteração
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (147, 'Deseja confirmar a alteração dos dados do trabalhador?');
-- vínculo: tipo de inscrição do tomador inválido ou inscrição sem tipo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (148, 'Tipo do Tomador inválido: informe 1 (CNPJ) ou 2 (CEI); sem tomador de serviço, deixe o tipo e a inscrição em branco.');
-- vínculo: conta bancária igual a zero ou banco e agência sem conta
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (150, 'Conta inválida ou não informada: informe o número da conta só com algarismos e diferente de zero.');
-- importação de arquivos: arquivo não pôde ser aberto
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (151, 'Não foi possível abrir o arquivo.');
-- vínculo: data de movimentação anterior à data de admissão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (175, 'Data de movimentação não pode ser anterior à data de admissão.');
-- estabelecimento: razão social ou nome com caracteres inválidos, repetidos ou brancos duplos
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (177, 'Razão social ou nome inválido: use somente letras sem acento, números e brancos simples, sem repetir a mesma letra três vezes seguidas.');
-- consulta de saldo rescisório: nada carregado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (178, 'Não há saldo rescisório carregado para consulta.');
-- vínculo: categoria 4 com data de opção anterior a 22/01/1998
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (180, 'Para a categoria 4 a data de opção não pode ser anterior a 22/01/1998.');
-- vínculo: categoria 7 com data de opção anterior a 20/12/2000
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (181, 'Para a categoria 7 a data de opção não pode ser anterior a 20/12/2000.');
-- vínculo: categoria 6 com data de opção anterior a 01/03/2000
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (182, 'Para a categoria 6 a data de opção não pode ser anterior a 01/03/2000.');
-- informação rescisória: pensão percentual sem percentual maior que zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (183, 'Percentual da pensão alimentícia não informado.');
-- informação rescisória: remuneração do mês anterior informada com data de dissídio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (186, 'Quando houver data de dissídio, a remuneração do mês anterior à rescisão não deve ser informada.');
-- informação rescisória: remuneração do mês da rescisão informada com data de dissídio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (187, 'Quando houver data de dissídio, a remuneração do mês da rescisão não deve ser informada.');
-- informação rescisória: valor do dissídio sem data do dissídio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (191, 'Data do dissídio não informada para o valor do dissídio informado.');
-- importação de índices: pacote inválido ou falha ao substituir as tabelas
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (192, 'Arquivo de índices inválido. Os índices não foram importados.');
-- movimento e importação da folha: data de pagamento fora do período de recolhimento
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (201, 'Data de pagamento fora do período de recolhimento permitido: &.');
-- cadastro de empresa: empresa já cadastrada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (207, 'Empresa já cadastrada.');
-- cadastro do trabalhador: vínculo já cadastrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (208, 'Vínculo já cadastrado para este trabalhador, empresa, categoria e data de admissão.');
-- carga de arquivos: validação com inconsistências, pergunta se abre o relatório
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (209, 'Não foi possível finalizar a validação do arquivo. Deseja visualizar/imprimir o relatório de inconsistência?');
-- informação rescisória: pensão em valor sem valor maior que zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (210, 'Valor da pensão alimentícia não informado.');
-- importação da folha: posição 360 sem o caractere de fim de registro
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (211, 'Fim de registro inválido: a posição 360 deve conter o caractere "*".');
-- conversão: texto que deveria ser data não é data válida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (212, 'Data inválida.');
-- empresa: opção pelo SIMPLES inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (213, 'Opção pelo SIMPLES inválida: escolha uma das opções da lista.');
-- consulta de saldo rescisório: página de trabalhadores sem empresa selecionada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (214, 'Selecione uma empresa.');
-- arquivo de saldo: número da empresa na BELVO informado para conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (215, 'Número da empresa na BELVO deve ser zero para conta em situação 3.');
-- arquivo de saldo: situação da conta do trabalhador maior que 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (216, 'Situação da conta do trabalhador inválida.');
-- participação no movimento: data de movimentação mais de 30 dias após a data de pagamento
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (223, 'Data de movimentação posterior em mais de 30 dias à data de pagamento do recolhimento.');
-- participação no movimento: trabalhadores deixados de fora por inconsistência, pergunta se abre o relatório
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (224, 'Existem trabalhadores com inconsistências que não foram marcados para participar do movimento. Deseja visualizar/imprimir o relatório de inconsistências?');
-- informação rescisória: nenhum valor rescisório informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (225, 'Nenhum valor rescisório informado: informe as remunerações, o aviso prévio indenizado, o saldo ou o dissídio.');
-- empresa: FPAS 868 com inscrição que não é CEI
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (226, 'O FPAS 868 exige inscrição CEI.');
-- backup e importação de índices: pasta temporária não pôde ser criada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (227, 'Não foi possível criar a pasta temporária de trabalho.');
-- solicitação de saldo: empresa selecionada sem trabalhador selecionado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (228, 'Existe empresa selecionada sem trabalhador selecionado.');
-- consultas: é preciso exatamente um registro selecionado para passar à aba seguinte
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (229, 'Selecione um único registro para continuar.');
-- confirmação de atualização de saldo: nenhum trabalhador selecionado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (230, 'Selecione ao menos um trabalhador para atualizar o saldo rescisório.');
-- consulta de saldo rescisório: exclusão de saldo de trabalhador em movimento fechado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (231, 'Não é possível excluir o saldo: o trabalhador participa de movimento fechado ou tem guia processada.');
-- importação de arquivos: empresas ou trabalhadores fora da ordem crescente
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (232, 'Registro fora de ordem: as empresas e os trabalhadores devem estar em ordem crescente.');
-- relatório de ocorrências de saldo: PIS batido com nome divergente do cadastrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (233, 'Nome do trabalhador informado pela BELVO diferente do nome cadastrado.');
-- relatório de ocorrências de saldo: conta não batida com nome igual ao cadastrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (234, 'Conta não vinculada ao PIS/PASEP do trabalhador, embora o nome informado pela BELVO seja igual ao cadastrado.');
-- relatório de ocorrências de saldo: conta do trabalhador em situação 1
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (235, 'Conta do trabalhador sem saldo disponível para fins rescisórios.');
-- relatório de ocorrências de saldo: conta do trabalhador em situação 2
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (236, 'Conta do trabalhador com impedimento para informação do saldo rescisório.');
-- relatório de ocorrências de saldo: conta do trabalhador em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (237, 'Conta do trabalhador não localizada no QUAV.');
-- simulação: nenhum trabalhador para exibir
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (238, 'Não há trabalhador para exibir na simulação.');
-- solicitação de reenvio: tipo de inscrição não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (239, 'Tipo de inscrição não informado.');
-- solicitação de reenvio: inscrição não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (240, 'Inscrição não informada.');
-- solicitação de reenvio: linha digitável incompleta
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (241, 'Código de barras incompleto: preencha todos os campos da linha digitável.');
-- solicitação de reenvio: dígitos verificadores da linha digitável não conferem
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (242, 'Código de barras inválido: os dígitos verificadores da linha digitável não conferem.');
-- solicitação de reenvio: arquivo gerado e envelopado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (243, 'Solicitação de reenvio gerada. Envie o arquivo à BELVO pelo Ponteval.');
-- empresa: FPAS não numérico ou inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (244, 'FPAS inválido: escolha um código da lista de FPAS.');
-- fechamento: arquivo rescisório gerado com sucesso
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (245, 'Arquivo rescisório gerado com sucesso.');
-- arquivos da BELVO: código de serviço diferente de 2
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (246, 'Código de serviço inválido.');
-- arquivos da BELVO: nome do fundo diferente de QUAV
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (247, 'Nome do fundo inválido: o arquivo não é do QUAV.');
-- arquivo de saldo: código de situação da conta da empresa maior que 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (248, 'Código de situação da conta da empresa inválido.');
-- importação da folha: registro não pôde ser gravado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (250, 'Não foi possível gravar o registro na base de dados. Nenhuma informação do arquivo foi importada.');
-- restauração do backup: arquivo de backup inexistente
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (251, 'Arquivo de backup não encontrado.');
-- backup: arquivo de backup gerado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (252, 'Backup realizado com sucesso.');
-- carga do arquivo de saldo: carga parcial com inconsistências
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (253, 'O arquivo de saldo rescisório foi carregado com inconsistências. Consulte o relatório de inconsistências do arquivo de saldo rescisório.');
-- restauração do backup concluída sem inconsistências
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (255, 'Backup restaurado com sucesso.');
-- consulta de arquivos gerados: falha ao excluir o arquivo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (258, 'Não foi possível excluir o arquivo.');
-- filtro de guias: nenhuma opção escolhida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (264, 'Selecione uma opção de pesquisa.');
-- complemento de saldo: remuneração não informada ou não positiva
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (274, 'Remuneração não informada: o valor deve ser maior que zero.');
-- complemento de saldo: mês da competência não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (278, 'Mês da competência não informado.');
-- complemento de saldo: ano da competência não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (279, 'Ano da competência não informado.');
-- arquivo de saldo: número da empresa na BELVO informado com código de situação diferente de 0
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (280, 'Número da empresa na BELVO deve ser zero quando a conta da empresa não está em situação 0.');
-- arquivo de saldo: razão social informada com código de situação diferente de 0
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (281, 'Razão social deve estar em branco quando a conta da empresa não está em situação 0.');
-- arquivo de saldo: número do trabalhador na BELVO informado para conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (282, 'Número do trabalhador na BELVO deve ser zero para conta em situação 3.');
-- arquivo de saldo: nome do trabalhador informado para conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (283, 'Nome do trabalhador deve estar em branco para conta em situação 3.');
-- arquivo de saldo: situação do PIS diferente de 1 ou 2
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (285, 'Situação do PIS/PASEP inválida.');
-- arquivo de saldo: maior competência informada para conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (286, 'Maior competência deve ser zero para conta em situação 3.');
-- seleção de contas do saldo: conta batida selecionada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (287, 'As contas batidas já compõem o saldo base para fins rescisórios e não podem ser selecionadas.');
-- arquivo de saldo: vínculo do trabalhador não cadastrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (289, 'Vínculo do trabalhador não cadastrado.');
-- complemento de saldo e seleção de contas: nenhum registro selecionado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (290, 'Nenhum registro selecionado.');
-- complemento de saldo: competência repetida para o mesmo tipo de complemento
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (292, 'Competência já informada para este tipo de complemento.');
-- arquivo de saldo: quantidade de registros de empresa do trailer não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (295, 'Quantidade de registros de empresa do trailer não confere com o arquivo.');
-- reenvio rejeitado: ocorrência 10 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (296, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 10). Consulte a BELVO sobre o motivo da rejeição.');
-- consulta de arquivos gerados: arquivo sem empresa
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (297, 'Não há empresa registrada para o arquivo selecionado.');
-- consulta de arquivos gerados: nenhum arquivo selecionado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (299, 'Selecione um arquivo.');
-- árvore de cadastro: nome do trabalhador na BELVO diferente do cadastrado, pergunta se confirma a alteração cadastral
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (301, 'O nome do trabalhador informado pela BELVO difere do nome cadastrado. Deseja manter o nome cadastrado e informar a alteração cadastral à BELVO? Responda Não para adotar o nome informado pela BELVO.');
-- árvore de cadastro: alteração cadastral do nome confirmada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (302, 'Alteração cadastral confirmada. Ela será informada à BELVO no próximo arquivo rescisório.');
-- consulta de arquivos gerados: linhas do arquivo não encontradas
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (306, 'As linhas do arquivo não foram encontradas na base de dados.');
-- consulta de arquivos gerados: nenhum arquivo registrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (310, 'Não há arquivos gerados para envio à BELVO.');
-- guias processadas: total de depósito não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (315, 'Total de depósito não confere com a soma dos registros.');
-- guias processadas: total de JAM não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (316, 'Total de JAM não confere com a soma dos registros.');
-- guias processadas: total de multa não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (317, 'Total de multa não confere com a soma dos registros.');
-- guias processadas: total de contribuição social não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (318, 'Total de contribuição social não confere com a soma dos registros.');
-- guias processadas: total de multa sobre contribuição social não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (319, 'Total de multa sobre a contribuição social não confere com a soma dos registros.');
-- guias processadas: total de remuneração não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (320, 'Total de remuneração não confere com a soma dos registros.');
-- guias processadas: total de saldo para fins rescisórios não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (321, 'Total de saldo para fins rescisórios não confere com a soma dos registros.');
-- guias processadas: quantidade de registros 40 não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (322, 'Quantidade de registros tipo 40 não confere com o arquivo.');
-- guias processadas: quantidade de registros 42 não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (323, 'Quantidade de registros tipo 42 não confere com o arquivo.');
-- guias processadas: quantidade de registros 44 não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (324, 'Quantidade de registros tipo 44 não confere com o arquivo.');
-- guias processadas: quantidade de registros 45 não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (325, 'Quantidade de registros tipo 45 não confere com o arquivo.');
-- guias processadas: quantidade de registros 46 não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (326, 'Quantidade de registros tipo 46 não confere com o arquivo.');
-- guias processadas: quantidade de registros 50 diferente de zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (327, 'Quantidade de registros tipo 50 deve ser zero.');
-- guias processadas: quantidade de registros 51 diferente de zero
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (328, 'Quantidade de registros tipo 51 deve ser zero.');
-- trabalhador: data de nascimento não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (329, 'Data de nascimento não informada.');
-- arquivo de saldo: valor total do trailer não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (330, 'Valor total das contas do trailer não confere com a soma dos saldos do arquivo.');
-- vínculo: data de início do aviso prévio inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (331, 'Início do Aviso Prévio inválido: informe uma data existente no formato dd/mm/aaaa.');
-- importação de arquivos: valor de pensão informado com indicativo P ou N
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (334, 'Valor da pensão alimentícia informado em desacordo com o indicativo de pensão.');
-- importação de arquivos: percentual de pensão informado com indicativo V ou N
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (335, 'Percentual da pensão alimentícia informado em desacordo com o indicativo de pensão.');
-- vínculo: categoria inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (336, 'Categoria inválida: escolha uma das categorias da lista.');
-- vínculo: CBO inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (337, 'CBO inválido: escolha um código da lista de CBO.');
-- vínculo: código de movimentação inexistente na tabela
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (338, 'Movimentação inválida: escolha um dos códigos de movimentação da lista.');
-- arquivo de saldo: quantidade de registros de trabalhador do trailer não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (343, 'Quantidade de registros de trabalhador do trailer não confere com o arquivo.');
-- arquivo de saldo: quantidade de registros de totalização de empresa do trailer não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (344, 'Quantidade de registros de totalização de empresa do trailer não confere com o arquivo.');
-- arquivo de saldo: situação do PIS informada para conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (345, 'Situação do PIS/PASEP deve ser zero para conta em situação 3.');
-- arquivo de saldo: data de crédito de juros informada para empresa com situação diferente de 0
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (346, 'Data de crédito de juros não deve ser informada quando a conta da empresa não está em situação 0.');
-- arquivo de saldo: data contábil informada com código de situação diferente de 0
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (347, 'Data contábil não deve ser informada quando a conta da empresa não está em situação 0.');
-- importação de arquivos: registro de trabalhador ou complemento sem a empresa ou o trabalhador correspondente
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (349, 'Registro não pertence à empresa ou ao trabalhador do registro anterior.');
-- solicitação de saldo: empresa sem trabalhador com dados rescisórios
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (350, 'A empresa não possui trabalhador com dados rescisórios cadastrados.');
-- complemento de saldo: remuneração informada sem competência
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (355, 'Competência não informada para a remuneração informada.');
-- complemento de saldo: competência informada sem remuneração
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (356, 'Remuneração não informada para a competência informada.');
-- arquivo de saldo: quantidade de trabalhadores da empresa não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (357, 'Quantidade de registros de trabalhador da empresa não confere com o arquivo.');
-- arquivo de saldo: valor total da empresa não confere
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (358, 'Valor total do saldo da empresa não confere com a soma dos saldos dos trabalhadores.');
-- importação de arquivos: trabalhador repetido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (359, 'Trabalhador repetido no arquivo.');
-- importação da folha: registro de complemento sem competência
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (360, 'Registro de complemento de saldo sem competência informada.');
-- importação da folha: competência preenchida após competência vazia
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (361, 'Competência informada após uma competência em branco.');
-- consulta de saldo rescisório: exclusão parcial por haver trabalhadores em movimento fechado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (362, 'Os saldos foram excluídos, exceto os dos trabalhadores que participam de movimento fechado ou têm guia processada.');
-- fechamento: geração do arquivo com inconsistências, pergunta se abre o relatório
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (367, 'Não foi possível gerar o arquivo rescisório. Deseja visualizar/imprimir o relatório de inconsistências de fechamento?');
-- simulação e fechamento: trabalhadores com inconsistências
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (368, 'Foram encontradas inconsistências nos trabalhadores do movimento. Consulte o relatório de inconsistências de fechamento.');
-- arquivo de saldo: data de crédito de juros anterior a 01/01/1967
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (369, 'Data de crédito de juros não pode ser anterior a 01/01/1967.');
-- arquivo de saldo: data contábil anterior a 01/01/1967
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (370, 'Data contábil não pode ser anterior a 01/01/1967.');
-- cadastro do trabalhador: dissídio informado para vínculo com complementos de saldo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (371, 'O trabalhador possui complementos de saldo, que serão excluídos ao informar o dissídio. Deseja continuar?');
-- cálculo e complemento de saldo: índice de atualização não encontrado para a competência
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (372, 'Índice de atualização não encontrado para a competência & e a data &. Verifique se os índices do QUAV importados são os vigentes.');
-- arquivo rescisório: registro com tamanho diferente de 500 caracteres
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (377, 'Registro do arquivo rescisório com tamanho diferente de 500 caracteres.');
-- informação rescisória: percentual de pensão maior que 100
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (378, 'Percentual da pensão alimentícia acima de 100: informe um percentual de 0,01 a 100,00.');
-- arquivo de saldo: saldo informado para conta em situação diferente de 0
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (379, 'Saldo rescisório deve ser zero quando a conta do trabalhador não está em situação 0.');
-- consulta de saldo rescisório: nada excluído por estarem todos em movimento fechado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (381, 'Nenhum saldo foi excluído: os trabalhadores da empresa participam de movimento fechado ou têm guia processada.');
-- vínculo: data de opção anterior a 1900
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (382, 'Data de opção inválida: a data deve ser posterior a 01/01/1900.');
-- vínculo: data de movimentação anterior a 1900
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (383, 'Data de movimentação inválida: a data deve ser posterior a 01/01/1900.');
-- vínculo: data de início do aviso prévio anterior a 1900
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (384, 'Data de início do aviso prévio inválida: a data deve ser posterior a 01/01/1900.');
-- importação de arquivos e protocolo: arquivo com estrutura ou conteúdo fora do leiaute
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (385, 'Arquivo inválido: a estrutura ou o conteúdo do arquivo não confere com o leiaute esperado.');
-- importação de arquivos: empresa ou guia repetida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (386, 'Empresa ou guia repetida no arquivo.');
-- vínculo: CBO 005121 para categoria diferente de 6
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (390, 'O CBO 005121 é exclusivo da categoria 6 (empregado doméstico).');
-- informação rescisória: aviso prévio indenizado sem valor
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (391, 'Valor do aviso prévio indenizado não informado.');
-- informação rescisória: valor de aviso prévio para aviso trabalhado ou ausência/dispensa
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (392, 'Valor do aviso prévio indenizado só pode ser informado para aviso prévio do tipo indenizado.');
-- vínculo: data de movimentação anterior a 16/02/1998
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (393, 'Data de movimentação não pode ser anterior a 16/02/1998.');
-- vínculo: categoria 5 com data de opção anterior a 02/06/1981
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (394, 'Para a categoria 5 a data de opção não pode ser anterior a 02/06/1981.');
-- complemento de saldo: competência anterior ao mês de opção
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (395, 'Competência anterior ao mês da data de opção do trabalhador.');
-- inconsistências: código de mensagem inexistente na tabela de mensagens
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (396, 'Código de mensagem não cadastrado na tabela de mensagens do sistema. O processamento foi interrompido.');
-- movimento e arquivos: data de pagamento que não é dia útil
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (397, 'A data de pagamento deve ser um dia útil.');
-- vínculo: início do aviso prévio fora do período entre admissão e movimentação
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (399, 'Data de início do aviso prévio deve estar entre a data de admissão e a data de movimentação.');
-- participação no movimento: resposta não à pergunta do relatório de inconsistências
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (400, 'Os trabalhadores com inconsistências não foram marcados. O relatório pode ser impresso pelo menu Relatórios, Inconsistência, Fechamento.');
-- arquivo de saldo: estrutura do arquivo inválida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (401, 'Arquivo de saldo rescisório inválido: a estrutura do arquivo não confere com o leiaute.');
-- carga do arquivo de saldo: nenhum saldo carregado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (402, 'Nenhum saldo rescisório foi carregado. Consulte o relatório de inconsistências do arquivo de saldo rescisório.');
-- solicitação de saldo: mais de uma empresa selecionada na lista
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (403, 'Selecione somente uma empresa.');
-- fechamento: confirmação do fechamento do movimento
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (404, 'Confirma o fechamento do movimento e a geração do arquivo rescisório?');
-- pesquisa de empresa ou trabalhador: texto de pesquisa vazio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (405, 'Informe o conteúdo da pesquisa.');
-- vínculo: movimentação I4 para categoria diferente de 6
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (406, 'A movimentação I4 é permitida somente para a categoria 6 (empregado doméstico).');
-- cadastro do trabalhador: nenhuma conta carregada da BELVO para o vínculo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (408, 'Não há contas do trabalhador carregadas do arquivo de saldo rescisório.');
-- informação rescisória: data de movimentação igual ou posterior à data do dissídio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (409, 'Data do dissídio deve ser posterior à data de movimentação.');
-- arquivos da BELVO: linha com tamanho diferente de 500 caracteres
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (410, 'Registro com tamanho diferente de 500 caracteres.');
-- complemento de saldo: competência posterior ao mês da movimentação
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (411, 'Competência posterior ao mês da data de movimentação.');
-- vínculo: categoria 6 em empresa com CNPJ
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (412, 'A categoria 6 (empregado doméstico) não é permitida para empregador com CNPJ.');
-- cadastro do trabalhador: saldo gravado diferente da soma das contas, pergunta se seleciona as contas
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (414, 'O saldo rescisório gravado difere da soma dos saldos das contas do trabalhador. Deseja selecionar as contas que compõem o saldo?');
-- participação: empresa com conta em situação 3, pergunta se inclui os trabalhadores nessa situação
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (415, 'A conta da empresa não foi localizada no QUAV (situação 3). Deseja incluir na participação os trabalhadores nessa situação?');
-- participação de todos: empresas ou trabalhadores com conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (416, 'Existem empresas ou trabalhadores com conta não localizada no QUAV (situação 3). Deseja incluí-los na participação?');
-- participação da empresa: trabalhadores com conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (417, 'Existem trabalhadores desta empresa com conta não localizada no QUAV (situação 3). Deseja incluí-los na participação?');
-- participação do trabalhador: conta em situação 3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (418, 'A conta do trabalhador não foi localizada no QUAV (situação 3). Deseja incluí-lo na participação?');
-- cadastro do trabalhador: nada para imprimir nas ocorrências de saldo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (419, 'Não há ocorrências de saldo rescisório para impressão.');
-- participação no movimento: data do dissídio posterior à data de pagamento
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (420, 'Data do dissídio posterior à data de pagamento do recolhimento.');
-- arquivo rescisório: cálculo do vínculo sem resultado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (422, 'Não foi possível calcular os valores rescisórios do trabalhador.');
-- vínculo: movimentação I3 com aviso prévio indenizado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (423, 'Aviso prévio indenizado não é permitido para a movimentação I3.');
-- vínculo: categoria 6 com FPAS diferente de 868
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (424, 'A categoria 6 (empregado doméstico) exige empregador com FPAS 868.');
-- informação rescisória: remuneração do mês anterior com movimentação no mês da admissão
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (425, 'Remuneração do mês anterior à rescisão não deve ser informada quando a movimentação ocorre no mês da admissão.');
-- vínculo: data de movimentação anterior à data de opção
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (426, 'Data de movimentação não pode ser anterior à data de opção.');
-- informação rescisória: valor de aviso prévio com movimentação I3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (428, 'Valor do aviso prévio indenizado não é permitido para a movimentação I3.');
-- empresa: FPAS diferente de 868 com trabalhadores da categoria 6
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (429, 'A empresa possui trabalhadores da categoria 6 (empregado doméstico) e por isso o FPAS deve ser 868.');
-- consulta de guias: confirmação da exclusão de guias
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (430, 'Deseja confirmar a exclusão das guias selecionadas?');
-- vínculo: FPAS 868 com categoria diferente de 6
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (431, 'Para empregador com FPAS 868 a categoria do trabalhador deve ser 6 (empregado doméstico).');
-- empresa: FPAS 868 com trabalhadores de outras categorias
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (432, 'Para o FPAS 868 todos os trabalhadores da empresa devem ser da categoria 6 (empregado doméstico).');
-- vínculo: movimentação I1 para categoria 6
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (433, 'A movimentação I1 não é permitida para a categoria 6 (empregado doméstico).');
-- menu do trabalhador: nenhuma guia paga e processada para imprimir
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (434, 'Não há guia processada para o trabalhador.');
-- participação do trabalhador: conta não batida com saldo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (435, 'O trabalhador possui conta não batida com saldo, que pode compor o saldo base para fins rescisórios. Deseja incluí-lo na participação?');
-- arquivo de saldo: empresa recusada pela BELVO (código 1)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (439, 'Empresa recusada pela BELVO (ocorrência 1): os saldos dos trabalhadores não foram informados.');
-- arquivo de saldo: empresa recusada pela BELVO (código 2)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (440, 'Empresa recusada pela BELVO (ocorrência 2): os saldos dos trabalhadores não foram informados.');
-- vínculo: complemento de saldo com competência posterior à movimentação
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (441, 'Existe complemento de saldo com competência posterior ao mês da data de movimentação.');
-- guias processadas: falha ao gravar as guias
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (442, 'Não foi possível gravar as guias processadas. Nenhuma guia do arquivo foi gravada.');
-- vínculo: admissão anterior à data de nascimento do trabalhador
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (443, 'Existe vínculo do trabalhador com data de admissão anterior à data de nascimento.');
-- informação rescisória: valor de dissídio com movimentação I3
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (444, 'Valor do dissídio não é permitido para a movimentação I3.');
-- cadastro do trabalhador: exclusão de vínculo em movimento fechado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (445, 'O trabalhador participa de movimento fechado ou tem guia processada. Deseja confirmar a exclusão?');
-- cadastro de empresa: exclusão de empresa com trabalhadores em movimento fechado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (446, 'A empresa possui trabalhadores que participam de movimento fechado ou têm guia processada. Deseja confirmar a exclusão da empresa e de todos os seus trabalhadores?');
-- informação rescisória: remuneração abaixo do mínimo da alíquota de 2%
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (447, 'Remuneração inferior ao valor mínimo vigente para a alíquota de 2%.');
-- informação rescisória: remuneração abaixo do mínimo da alíquota de 8%
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (448, 'Remuneração inferior ao valor mínimo vigente para a alíquota de 8%.');
-- simulação e arquivo rescisório: saldo para fins rescisórios abaixo do mínimo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (449, 'Saldo para fins rescisórios inferior ao valor mínimo vigente para a categoria.');
-- arquivo de saldo: identificador da solicitação não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (450, 'Identificador da solicitação de saldo não informado.');
-- guias processadas: identificador do arquivo não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (451, 'Identificador do arquivo rescisório não informado.');
-- cadastro do trabalhador: PIS já cadastrado, pergunta se carrega os dados existentes
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (453, 'Já existe trabalhador cadastrado com este PIS/PASEP. Deseja substituir os dados digitados pelos dados do cadastro?');
-- participação no movimento: saldo do vínculo diferente da soma das contas
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (454, 'O saldo rescisório do trabalhador difere da soma dos saldos das contas carregadas.');
-- importação da folha: movimentação I3 sem remunerações e sem aviso prévio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (455, 'Para a movimentação I3 informe a remuneração do mês anterior, a do mês da rescisão ou o aviso prévio indenizado.');
-- reenvio rejeitado: ocorrência 01 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (456, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 01). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 02 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (457, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 02). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 03 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (458, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 03). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 04 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (459, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 04). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 05 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (460, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 05). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 06 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (461, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 06). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 07 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (462, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 07). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 08 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (463, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 08). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 09 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (464, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 09). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 11 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (465, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 11). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 12 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (466, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 12). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 13 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (467, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 13). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 14 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (468, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 14). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 15 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (469, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 15). Consulte a BELVO sobre o motivo da rejeição.');
-- reenvio rejeitado: ocorrência 16 da BELVO
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (470, 'Solicitação de reenvio rejeitada pela BELVO (ocorrência 16). Consulte a BELVO sobre o motivo da rejeição.');
-- solicitação de reenvio: linha digitável já incluída na lista
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (471, 'Guia já incluída na solicitação.');
-- informação rescisória: data do dissídio anterior a 1900
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (472, 'Data do dissídio inválida: a data deve ser posterior a 01/01/1900.');
-- cálculo: parcela com valor negativo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (475, 'O cálculo resultou em valor negativo para o trabalhador.');
-- carga de arquivos: resposta não à pergunta do relatório de inconsistências
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (476, 'O relatório de inconsistências pode ser impresso pelo menu Relatórios, Inconsistência.');
-- restauração do backup: versão diferente, pergunta se valida agora
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (477, 'O backup é de outra versão do sistema. Deseja validar os trabalhadores agora?');
-- restauração do backup: inconsistências encontradas, pergunta se imprime
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (478, 'Backup restaurado com inconsistências nos trabalhadores. Deseja imprimir o relatório de inconsistências?');
-- restauração do backup: estrutura de tabela diferente da base
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (479, 'A estrutura do backup não confere com a da base de dados. O backup não foi restaurado.');
-- vínculo: combinação de saque, movimentação e categoria não permitida
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (480, 'Código de saque não permitido para a movimentação e a categoria informadas.');
-- informação rescisória: valor de dissídio com saldo rescisório informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (482, 'Valor do dissídio não é permitido quando há saldo para fins rescisórios.');
-- vínculo: movimentação I3 com saldo para fins rescisórios
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (483, 'Saldo para fins rescisórios não é permitido para a movimentação I3.');
-- arquivos gerados: arquivo salvo ou gerado com sucesso
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (485, 'Arquivo & com sucesso.');
-- protocolo: guias do arquivo não encontradas
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (486, 'Não há guias para o arquivo do protocolo.');
-- protocolo: arquivo do protocolo não registrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (487, 'Arquivo do protocolo não encontrado entre os arquivos gerados.');
-- envelope: envelope inválido ou de outro arquivo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (488, 'Envelope inválido ou não corresponde ao arquivo gerado.');
-- complemento de saldo não permitido para o vínculo, ou falha ao incluir arquivo no envelope
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (489, 'Não foi possível incluir: o complemento de saldo não é permitido para trabalhador com dissídio ou movimentação I3, ou o arquivo não pôde ser incluído no envelope de transmissão.');
-- crédito consignado com contrato de um único caractere repetido, ou falha ao gravar o selo do envelope
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (490, 'Informação inválida: o número do contrato não pode ser um único caractere repetido, ou os dados de identificação do envelope de transmissão não puderam ser gravados.');
-- instituição consignatária inexistente, assinatura do protocolo inválida ou falha ao atualizar o envelope
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (491, 'Não foi possível confirmar a informação: instituição consignatária não cadastrada, assinatura do protocolo inválida ou envelope de transmissão não atualizado.');
-- crédito consignado: CBO da vaga não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (493, 'CBO da vaga de reposição não informado.');
-- crédito consignado: número do contrato não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (494, 'Número do contrato não informado.');
-- crédito consignado: instituição consignatária não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (495, 'Instituição consignatária não informada.');
-- reposição de vaga: vaga oferecida no aplicativo da BELVO não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (496, 'Informe se a vaga será oferecida no aplicativo da BELVO.');
-- reposição de vaga: vaga para pessoa com deficiência não informada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (497, 'Informe se a vaga é destinada a pessoa com deficiência.');
-- reposição de vaga: e-mail do recrutador não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (498, 'E-mail do recrutador não informado.');
-- crédito consignado: CPF do trabalhador não informado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (499, 'CPF do trabalhador obrigatório para crédito consignado.');
-- reposição de vaga: DDD do recrutador inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (500, 'DDD do telefone do recrutador inválido.');
-- reposição de vaga: telefone do recrutador inválido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (501, 'Telefone do recrutador inválido: informe ao menos 8 dígitos.');
-- trabalhador: DDD e número do celular incompletos ou inválidos
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (502, 'Celular inválido: informe o DDD com 2 dígitos e o número com ao menos 8 dígitos.');
-- atualização de instituições: lista não pôde ser recarregada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (504, 'Não foi possível atualizar a lista de instituições consignatárias na tela.');
-- atualização de instituições: sem conexão com a Internet
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (505, 'Não há conexão com a Internet.');
-- atualização de instituições: arquivo baixado não pôde ser lido ou gravado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (506, 'Não foi possível processar o arquivo de instituições consignatárias.');
-- atualização de instituições: falha no download
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (507, 'Não foi possível obter o arquivo de instituições consignatárias do servidor da BELVO.');
-- cadastro do trabalhador: lista de instituições consignatárias vazia
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (508, 'Não há instituição consignatária cadastrada. Atualize a lista pelo menu Ferramentas, Carga, Instituição Consignatária.');
-- fechamento e gravação do envelope: arquivo de mesmo nome já existe na pasta de destino
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (531, 'Já existe um arquivo com este nome na pasta de destino. Escolha outro nome ou confirme a substituição.');
-- fechamento e gravação do envelope: pasta de destino sem permissão de gravação ou sem espaço
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (532, 'Não foi possível gravar os arquivos na pasta de destino (sem permissão de gravação ou sem espaço em disco). Nada foi alterado na base de dados.');
-- fechamento: gravado na base, envelope não colocado na pasta de destino
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (533, 'O movimento foi fechado e o arquivo foi registrado, mas o envelope não pôde ser colocado na pasta de destino. Salve-o novamente em Arquivos Gerados para Envio à BELVO (ou com zorv-cli salvar-arquivo).');
-- envelope: falha ao incluir arquivo ou gravar alterações no envelope
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1108, 'Não foi possível incluir o arquivo no envelope ou gravar suas alterações.');
-- envelope: validação do envelope falhou
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1117, 'Envelope inválido ou corrompido.');
-- envelope: falha ao ler ou gravar dados do envelope
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1146, 'Não foi possível ler ou gravar os dados do envelope.');
-- envelope: biblioteca de envelopamento indisponível
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1147, 'Não foi possível inicializar a biblioteca de envelopamento.');
-- protocolo: o arquivo já tem outro protocolo registrado
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1191, 'O arquivo & já tem o protocolo & registrado. Deseja substituí-lo pelo protocolo &?');
-- protocolo: substituição recusada
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1192, 'Protocolo não registrado: o arquivo já tem outro protocolo.');
-- protocolo: assinante não conferido com certificado confiável
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1193, 'A assinatura do protocolo confere, mas o assinante não foi conferido com uma autoridade certificadora: informe o certificado da BELVO em CERTIFICADO_BELVO no KLEP.ini.');
-- folha de pagamento: arquivo vazio
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1194, 'Arquivo vazio: não há registros a importar.');
-- folha de pagamento: caracteres nulos (UTF-16 ou binário)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1195, 'O arquivo não é um arquivo texto no leiaute da folha: contém caracteres nulos (arquivo UTF-16 ou binário). Exporte-o novamente como texto ANSI/Latin-1.');
-- folha de pagamento: linha longa demais
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1196, 'Linha longa demais: os registros do arquivo têm 360 caracteres e cada um ocupa uma linha.');
-- folha de pagamento: nenhuma linha com a marca de fim de registro
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1197, 'O arquivo não está no leiaute da folha: nenhuma linha termina com a marca de fim de registro (* na posição 360).');
-- arquivos recebidos: o que não é um arquivo, os limites de tamanho e de linha, a marca UTF-8
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1198, 'O caminho indicado não é um arquivo comum (veja no conteúdo o que ele é): escolha o arquivo recebido.');
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1199, 'Arquivo grande demais: passa do limite de tamanho de um arquivo recebido e não foi lido.');
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1200, 'Linha longa demais: passa do limite de caracteres de uma linha de arquivo recebido; o arquivo não está no leiaute.');
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1201, 'O arquivo está em UTF-8 (começa com a marca EF BB BF) e tem letras acentuadas: exporte-o novamente como texto ANSI/Latin-1.');
-- retorno de guias: ocorrência de reenvio rejeitado fora da tabela do banco
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1330, 'Solicitação de reenvio rejeitada pela BELVO com ocorrência não prevista (código no conteúdo do campo). Consulte a BELVO sobre o motivo da rejeição.');
-- retorno de guias: identificador que não é de um arquivo rescisório gerado por este sistema
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1331, 'O arquivo de retorno não corresponde a nenhum arquivo rescisório gerado por este sistema.');
-- telas de cadastro: Esc ou Cancelar com dados digitados e não gravados
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1900, 'Os dados digitados ainda não foram gravados. Deseja descartá-los?');
-- importação da folha sem as tabelas de índices (instalação nova)
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1901, 'As tabelas de índices ainda não foram importadas, e sem elas nenhuma data de pagamento da folha pode ser aceita. Deseja importar agora o pacote de índices publicado pela BELVO (IndicesZORV.zip)?');
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1902, 'As tabelas de índices ainda não foram importadas, e sem elas nenhuma data de pagamento da folha pode ser aceita. Importe primeiro o pacote de índices publicado pela BELVO (IndicesZORV.zip).');
-- importação da folha: o cabeçalho do arquivo informa outro responsável
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1903, 'O arquivo informa como responsável & (inscrição &), mas o responsável cadastrado é & (inscrição &). Deseja substituir o responsável cadastrado pelo do arquivo? Responda Não para cancelar a importação sem gravar nada.');
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1904, 'Importação cancelada: nenhum dado do arquivo foi gravado e o responsável cadastrado foi mantido.');
-- abertura do recolhimento gravada: oferta de ir aos trabalhadores para incluir complementos de saldo
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1905, 'Recolhimento aberto. Deseja incluir agora complementos de saldo de trabalhadores? Responda Sim para ir ao primeiro trabalhador da árvore.');
-- protocolo: o certificado confiável configurado não existe ou não pode ser lido
INSERT INTO QHBTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (1906, 'O arquivo do certificado da BELVO indicado em CERTIFICADO_BELVO no KLEP.ini não existe ou não pode ser lido: corrija o caminho ou a permissão do arquivo. Nenhum protocolo foi registrado.');
