#!/usr/bin/env python3
"""Fill a station database (the program's schema) with a synthetic busy station.

The data is meant for performance measurements (a five-year station for timing). It is not a test fixture
for behaviour. It is deterministic: the same --seed, --days and --start always give the same
SQL, byte for byte.

What it writes, for --days days from --start (default 1 825 days from 2022-01-01):
  reference  4 fuels (T_CARB), 2 fuel types, 8 tanks (T_CUVE), 20 meters (T_CPT), 12 attendants
             in 6 groups of 2, 4 voucher kinds, the 3 deferred accounts, 200 customers, 20 suppliers
             (2 of them for fuel), 120 shop articles, 2 purchase taxes, 48 regions, the company row
  F_INDEX    one row per meter, shift (1-3) and day; each shift's old index is the previous shift's
             new index, QTE = NEW_INDEX - OLD_INDEX, P_UNIT = the fuel's price with tax on that day
  VCR_P      what each working group hands in per day, by kind (cash, vouchers, deferred, cheque,
             card), close to its sales; F_VCR_P_INFOS for the voucher, deferred and cheque rows
  FENT/FDET  about 27 sales invoices a day (about 50 000 over 5 years), 3 lines each (one fuel line,
             two article lines), about 1.5 % credit notes; skewed customers
  FVCR       the automatic payment of each invoice, plus each credit customer's
             monthly settlement entered by hand (ID_FACT -1)
  FENT_H/FDET_H  fuel purchases (IS_CARB 1), one per fuel every 2-4 days, one line per receiving
             tank in hectolitres plus one tax line; FVFR holds the automatic supplier payment
  MVT_STK_CARB   an opening stock per tank on the first day, then a dip adjustment per tank at
             the end of each month
  FENT_L/FDET_L  the credit customers' daily delivery notes, about 6 a day, one fuel line each
  FENT_H/FDET_H  shop article purchases (IS_CARB 0), about two a week, 3 to 6 article lines each,
             from the suppliers that do not sell fuel
  The delivery notes and article purchases draw from a random stream of their own, so that the
  rest of the station is the same as without them.
The stocks T_CUVE.QT_ST and T_CARB.QT_ST are never written directly: the schema's triggers move
them as readings, purchase lines and adjustments are inserted. Purchases and adjustments are whole
litres, so the triggers' integer rounding never drifts from a recount.

Loading: SQL text streamed to isql-fb (embedded engine when the database is a local path), one
transaction per --commit-days days, WIN1252 connection character set. Without --db the SQL goes to
--sql FILE or to standard output.

Usage:
  gen-station.py --db station.fdb [--create CREATE_SCRIPT] [--days 1825] [--seed 20261212]
                 [--start 2022-01-01] [--verify]
  gen-station.py --sql station.sql [--days N ...]
  --create runs the given creation script first, with its CREATE DATABASE and CONNECT paths
  replaced by --db (the file must not exist). --verify checks the loaded database against what the
  generator wrote (row counts, totals, meter chaining, stocks moved by the triggers, generators).
"""
import argparse
import datetime as dt
import math
import os
import random
import re
import subprocess
import sys
import threading
import time

ISQL = os.environ.get('ISQL', 'isql-fb')
USER = 'SYSDBA'
PASSWORD = 'x'


# ----------------------------------------------------------------------------- formatting

def money(cents):
    """Integer cents to a decimal literal with 2 decimals."""
    sign = '-' if cents < 0 else ''
    c = abs(cents)
    return f"{sign}{c // 100}.{c % 100:02d}"


def qty4(units):
    """Integer ten-thousandths to a decimal literal with 4 decimals."""
    sign = '-' if units < 0 else ''
    u = abs(units)
    return f"{sign}{u // 10000}.{u % 10000:04d}"


def text(s):
    if s is None:
        return 'NULL'
    return "'" + s.replace("'", "''") + "'"


def day(d):
    return "'" + d.isoformat() + "'"


def hms(seconds):
    seconds %= 86400
    return "'%02d:%02d:%02d'" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def trunc_div(a, b):
    """a / b cut towards zero (b > 0)."""
    q = abs(a) // b
    return q if a >= 0 else -q


def line_amount(p_cents, q_units):
    """Trunc2(P_UNIT x QTE) in cents, as document lines cut them."""
    return trunc_div(p_cents * q_units, 10000)


def doc_totals(lines):
    """(MTHT, MTTVA) in cents of lines [(p_cents, q_units, tva_hundredths)], 5 rate slots."""
    ht = 0
    slots = {}
    for p, q, tva in lines:
        a = line_amount(p, q)
        ht += a
        slots[tva] = slots.get(tva, 0) + a
    tva_total = sum(trunc_div(base * rate, 10000) for rate, base in slots.items())
    return ht, tva_total


# ----------------------------------------------------------------------------- model

FUELS = [  # label, type, price with tax per litre (cents) on the first day, purchase price HT (cents/l), share of litres
    ('ESSENCE NORMALE', 1, 4562, 3420, 0.08),
    ('ESSENCE SUPER', 1, 4762, 3560, 0.13),
    ('ESSENCE SANS PLOMB', 1, 4712, 3530, 0.18),
    ('GASOIL', 2, 2901, 2160, 0.61),
]
# tanks: fuel index, volume in litres, number of meters
TANKS = [(0, 20000, 2), (0, 20000, 1), (1, 25000, 2), (1, 25000, 2),
         (2, 30000, 3), (2, 30000, 2), (3, 60000, 4), (3, 60000, 4)]
STATION_LITRES_PER_DAY = 30000
SHIFT_SHARE = (0.42, 0.40, 0.18)
SHIFT_END = (14 * 3600, 22 * 3600, 6 * 3600)          # readings typed at the end of each shift
WEEKDAY = (1.00, 1.02, 1.03, 1.05, 0.86, 0.94, 1.00)  # Monday .. Sunday
TVA_NORMAL = 1900   # 19.00 %, in hundredths of a percent
TVA_REDUCED = 900
BANKS = ['BNA', 'CPA', 'BADR', 'BEA', 'BDL', 'CNEP', 'AGB', 'SGA']
USERS = ['MANAGER', 'CAISSE1', 'CAISSE2']


class Station:
    def __init__(self, seed, start, days, invoices_per_day, commit_days, skip_first_start=False):
        self.skip_first_start = skip_first_start
        self.rng = random.Random(seed)
        self.docs_rng = random.Random(seed + 1)   # delivery notes and article purchases
        self.start = start
        self.days = days
        self.invoices_per_day = invoices_per_day
        self.commit_days = commit_days
        self.gen = {}            # generator name -> last value drawn
        self.count = {}          # table -> rows written
        self.expect = {}         # what --verify compares
        self.statements = 0

    # generators and writing
    def next_id(self, gen):
        self.gen[gen] = self.gen.get(gen, 0) + 1
        return self.gen[gen]

    def insert(self, table, cols, values):
        self.count[table] = self.count.get(table, 0) + 1
        self.statements += 1
        return f"INSERT INTO {table} ({cols}) VALUES ({','.join(values)});\n"

    # ------------------------------------------------------------------------- reference data
    def reference(self):
        rng = self.rng
        out = []
        w = out.append
        # regions (labels simplified)
        # (a database the program made has them from its first start already)
        first_start = [] if self.skip_first_start else out
        for i in range(1, 49):
            first_start.append(self.insert('T_WIL', 'ID_WIL,CODE,LIBELLE', [str(i), text('%02d' % i), text('WILAYA %02d' % i)]))
        if not self.skip_first_start:
            self.gen['GEN_ID_WIL'] = 48
        first_start.append(self.insert('FDOS', 'STATUT,ACTIVITE,RC,RIB,MF,AI,NIS',
                      [text('STATION SERVICE SYNTHETIQUE'), text('Vente de carburants et lubrifiants'),
                       text('R.C : 00B0000000'), text('R.I.B : 000 00000 0000000000 00'),
                       text('M.F : 000000000000000'), text('A.I : 00000000000'), text('N.I.S : 000000000000000')]))
        # deferred accounts
        for i, lib in enumerate(('DEBITS', 'DIVERS 1', 'DIVERS 2'), 1):
            first_start.append(self.insert('T_TERME', 'ID_TERME,LIBELLE', [str(i), text(lib)]))
        if self.skip_first_start:
            for table in ('T_WIL', 'FDOS', 'T_TERME'):
                self.count.pop(table, None)
        # fuel types (code table, GEN_ID_TABLE)
        self.type_ids = []
        for n, lib in enumerate(('ESSENCES', 'GASOIL'), 1):
            tid = self.next_id('GEN_ID_TABLE')
            self.type_ids.append(tid)
            w(self.insert('T_TYPE_CARB', 'ID_TYPE,LIBELLE,NO_ORD', [str(tid), text(lib), str(n * 10)]))
        # fuels (GEN_ID_ART); prices move every 1st of January
        self.fuels = []
        for n, (lib, ftype, ttc, ha, share) in enumerate(FUELS, 1):
            fid = self.next_id('GEN_ID_ART')
            prices = {}       # year -> (P_VENTE HT cents, price with tax cents)
            ttc_y = ttc
            for y in range(self.start.year, (self.start + dt.timedelta(days=self.days)).year + 1):
                ht_y = round(ttc_y * 100 / 119)
                prices[y] = (ht_y, round(ht_y * 119 / 100))
                ttc_y = round(ttc_y * (1 + rng.choice((0.0, 0.0, 0.015, 0.02, 0.03))))
            self.fuels.append(dict(id=fid, lib=lib, type=self.type_ids[ftype - 1], ha=ha, share=share,
                                   prices=prices, tanks=[], meters=[]))
        last_year = (self.start + dt.timedelta(days=self.days - 1)).year
        for n, f in enumerate(self.fuels, 1):
            w(self.insert('T_CARB', 'ID_CARB,NO_ORD,LIBELLE,QT_ST,P_HA,TVA,P_VENTE,ID_TYPE_CARB',
                          [str(f['id']), str(n * 10), text(f['lib']), '0', money(f['ha']), money(TVA_NORMAL),
                           money(f['prices'][last_year][0]), str(f['type'])]))
        # tanks and meters (GEN_ID_TABLE)
        self.tanks = []
        for n, (fi, volume, nmeters) in enumerate(TANKS, 1):
            tid = self.next_id('GEN_ID_TABLE')
            t = dict(id=tid, fuel=self.fuels[fi], volume=volume, stock=0, meters=[], no=n)
            self.tanks.append(t)
            self.fuels[fi]['tanks'].append(t)
            w(self.insert('T_CUVE', 'ID_CUVE,ID_CARB,LIBELLE,VOLUME,QT_ST,NO_ORD',
                          [str(tid), str(t['fuel']['id']), text('CUVE %d - %s' % (n, t['fuel']['lib'])),
                           str(volume), '0', str(n * 10)]))
        self.meters = []
        n = 0
        for t in self.tanks:
            for _ in range(TANKS[t['no'] - 1][2]):
                n += 1
                mid = self.next_id('GEN_ID_TABLE')
                m = dict(id=mid, tank=t, fuel=t['fuel'], index=rng.randrange(100000, 5000000), no=n)
                t['meters'].append(m)
                t['fuel']['meters'].append(m)
                self.meters.append(m)
                w(self.insert('T_CPT', 'ID_CPT,ID_CUVE,NO_ORD,LIBELLE',
                              [str(mid), str(t['id']), str(n * 10), text('POMPE %02d - %s' % (n, t['fuel']['lib']))]))
        # attendants and groups
        names = ['BENALI', 'HADDAD', 'MEZIANE', 'SAIDI', 'BOUZID', 'KHELIL', 'AMRANI', 'CHERIF',
                 'TOUATI', 'ZERROUK', 'LAIB', 'REBAI']
        firsts = ['Karim', 'Said', 'Yacine', 'Omar', 'Nabil', 'Farid', 'Hocine', 'Mourad',
                  'Rachid', 'Samir', 'Walid', 'Amine']
        pids = []
        for i in range(12):
            pid = self.next_id('GEN_ID_POMPISTE')
            pids.append(pid)
            w(self.insert('T_POMPISTE', 'ID_POMPISTE,NOM,INFOS', [str(pid), text(names[i] + ' ' + firsts[i]), 'NULL']))
        self.groups = []
        for g in range(6):
            gid = self.next_id('GEN_ID_TABLE')
            self.groups.append(dict(id=gid, num=0))
            w(self.insert('T_GRP_POMPISTE', 'ID_GRP,ID_POMPISTE_1,ID_POMPISTE_2,NO_GRP',
                          [str(gid), str(pids[2 * g]), str(pids[2 * g + 1]), str((g + 1) * 10)]))
        # voucher kinds: two by value, two by litres of a fuel
        self.vouchers = []
        for n, (lib, litres, value, fuel) in enumerate((('BON 500 DA', 0, 50000, None),
                                                        ('BON 1000 DA', 0, 100000, None),
                                                        ('BON 20 L GASOIL', 20, 0, self.fuels[3]),
                                                        ('BON 20 L SANS PLOMB', 20, 0, self.fuels[2])), 1):
            vid = self.next_id('GEN_ID_TABLE')
            self.vouchers.append(dict(id=vid, litres=litres, value=value, fuel=fuel))
            w(self.insert('T_TAC', 'ID_TAC,NO_ORD,LIBELLE,ID_FAM,ID_CARB,NB_LITRE,VALEUR',
                          [str(vid), str(n * 10), text(lib), 'NULL', str(fuel['id']) if fuel else '-1',
                           str(litres), money(value)]))
        # suppliers (GEN_ID_TABLE): the first two deliver fuel
        self.suppliers = []
        for i in range(20):
            sid = self.next_id('GEN_ID_TABLE')
            old = rng.choice((0, 0, 0, rng.randrange(0, 5000000)))
            self.suppliers.append(dict(id=sid, old=old))
            label = ('DISTRIBUTEUR CARBURANT %d' % (i + 1)) if i < 2 else ('FOURNISSEUR %02d SARL' % (i + 1))
            w(self.insert('FFR', 'ID_FOUR,NOM,ADR,ID_WIL,TEL,MF,RC,AI,OLDSOLDE,DATEC,DATEM,ID_USER',
                          [str(sid), text(label), text('Zone industrielle lot %d' % (i + 1)),
                           str(rng.randrange(1, 49)), text('0%d %06d' % (rng.randrange(21, 49), rng.randrange(10 ** 6))),
                           text('%015d' % rng.randrange(10 ** 15)), text('%02dB%07d' % (rng.randrange(1, 49), rng.randrange(10 ** 7))),
                           text('%011d' % rng.randrange(10 ** 11)), money(old), day(self.start), day(self.start), text(USER)]))
        # articles (GEN_ID_ART, after the fuels) and purchase taxes (GEN_ID_ART, tax card)
        kinds = [('HUILE MOTEUR %dW40 %dL', 'BIDON'), ('FILTRE A HUILE REF %d-%d', 'PIECE'),
                 ('LIQUIDE DE REFROIDISSEMENT %d/%d', 'BIDON'), ('BALAIS ESSUIE-GLACE %d-%d', 'PAIRE'),
                 ('AMPOULE H%d %dW', 'PIECE'), ('ADDITIF CARBURANT %d-%d', 'FLACON')]
        self.articles = []
        for i in range(120):
            aid = self.next_id('GEN_ID_ART')
            pattern, um = kinds[i % len(kinds)]
            cost = rng.randrange(15000, 450000)
            price = round(cost * rng.uniform(1.15, 1.45))
            tva = TVA_NORMAL if rng.random() < 0.85 else TVA_REDUCED
            self.articles.append(dict(id=aid, cost=cost, price=price, tva=tva))
            w(self.insert('FART', 'ID_ART,ID_FAM,DESIG,UM,P_HA,P_VENTE,TVA,DATEC,DATEM,ID_USER',
                          [str(aid), 'NULL', text(pattern % (10 + i % 9, 1 + i % 5)), text(um), money(cost),
                           money(price), money(tva), day(self.start), day(self.start), text('MANAGER')]))
        self.taxes = []
        for lib, per_hl in (('TAXE SUR LES PRODUITS PETROLIERS', 1000), ('FRAIS DE TRANSPORT', 650)):
            xid = self.next_id('GEN_ID_ART')
            self.taxes.append(dict(id=xid, per_hl=per_hl))
            w(self.insert('T_TAXES', 'ID_TAXE,LIBELLE', [str(xid), text(lib)]))
        # customers: skewed activity, 40 % of them buy on credit
        self.customers = []
        for i in range(200):
            cid = self.next_id('GEN_ID_CLIENT')
            credit = rng.random() < 0.4
            old = rng.randrange(0, 8000000) if credit and rng.random() < 0.5 else 0
            self.customers.append(dict(id=cid, credit=credit, old=old, weight=1.0 / (i + 1) ** 0.85,
                                       docs=0, paid=0, due={}))
            w(self.insert('FCL', 'ID_CLIENT,NOM,ADR,ID_WIL,TEL,MF,RC,AI,NIS,CREDIT_MAX,OLDSOLDE,DATEC,DATEM,ID_USER',
                          [str(cid), text('CLIENT %03d %s' % (i + 1, rng.choice(('SARL', 'EURL', 'SPA', 'ETS', 'TRANSPORTS')))),
                           text('%d rue %d' % (rng.randrange(1, 200), rng.randrange(1, 60))), str(rng.randrange(1, 49)),
                           text('0%d %06d' % (rng.randrange(21, 49), rng.randrange(10 ** 6))),
                           text('%015d' % rng.randrange(10 ** 15)), text('%02dB%07d' % (rng.randrange(1, 49), rng.randrange(10 ** 7))),
                           text('%011d' % rng.randrange(10 ** 11)), text('%015d' % rng.randrange(10 ** 15)),
                           money(rng.choice((0, 50000000, 100000000))), money(old), day(self.start), day(self.start), text(USER)]))
        self.cum_weights = []
        acc = 0.0
        for c in self.customers:
            acc += c['weight']
            self.cum_weights.append(acc)
        return ''.join(out)

    # ------------------------------------------------------------------------- one day
    def price(self, fuel, d):
        return fuel['prices'][d.year]

    def litres(self, meter, d, shift, dayno):
        rng = self.rng
        f = meter['fuel']
        per_meter = STATION_LITRES_PER_DAY * f['share'] / len(f['meters'])
        season = 1 + 0.12 * math.sin(2 * math.pi * (d.timetuple().tm_yday - 100) / 365.25)
        growth = 1 + 0.03 * dayno / 365.25
        mean = per_meter * SHIFT_SHARE[shift - 1] * WEEKDAY[d.weekday()] * season * growth
        if rng.random() < 0.015:     # nozzle out of service for the shift
            return 0
        return max(0, int(round(mean * rng.lognormvariate(0, 0.22))))

    def shift_groups(self, dayno):
        """Groups working shifts 1..3: half of the groups one day, the other half the next, rotating weekly."""
        base = 0 if dayno % 2 == 0 else 3
        rot = (dayno // 7) % 3
        return [self.groups[base + (k + rot) % 3] for k in range(3)]

    def readings(self, d, dayno):
        out = []
        w = out.append
        groups = self.shift_groups(dayno)
        sales = {g['id']: 0 for g in groups}
        for m in self.meters:
            ttc = self.price(m['fuel'], d)[1]
            for shift in (1, 2, 3):
                q = self.litres(m, d, shift, dayno)
                old = m['index']
                new = old + q
                m['index'] = new
                g = groups[shift - 1]
                sales[g['id']] += q * ttc
                m['tank']['stock'] -= q
                self.expect['litres_sold'] = self.expect.get('litres_sold', 0) + q
                idx = self.next_id('GEN_ID_INDEX')
                t = SHIFT_END[shift - 1] + self.rng.randrange(0, 1800)
                w(self.insert('F_INDEX', 'ID_INDEX,NO_INDEX,ID_CPT,OLD_INDEX,NEW_INDEX,QTE,P_UNIT,DATE_IDX,TIME_IDX,'
                                         'NO_TEAM,ID_GRP_POMPISTE,USERID,DATEC,DATEM',
                              [str(idx), str(idx), str(m['id']), str(old), str(new), str(q), money(ttc), day(d), hms(t),
                               str(shift), str(g['id']), text('MANAGER'), day(d), day(d)]))
        self.expect.setdefault('day_sales', {})[d] = sum(sales.values())
        return ''.join(out), groups, sales

    def payment(self, g, kind, amount, d, shift, detail=None):
        out = []
        vid = self.next_id('GEN_ID_VRS')
        g['num'] += 1
        t = SHIFT_END[shift - 1] + 600 + self.rng.randrange(0, 1800)
        out.append(self.insert('VCR_P', 'ID_VCR,NUM_VCR,TYPE_VCR,DATE_VCR,TIME_VCR,MONTANT,USERID,DATEM,ID_GRP_POMPISTE',
                               [str(vid), str(g['num']), str(kind), day(d), hms(t), money(amount), text('MANAGER'),
                                day(d), str(g['id'])]))
        if detail is not None:
            id_terme, no_chq, bnq, id_tac, nbre = detail
            out.append(self.insert('F_VCR_P_INFOS', 'ID_VCR,ID_TERME,NO_CHQ,BNQ,ID_TAC,NBRE',
                                   [str(vid), str(id_terme), text(no_chq), text(bnq), str(id_tac), str(nbre)]))
        self.expect['vcr_p_total'] = self.expect.get('vcr_p_total', 0) + amount
        self.expect.setdefault('day_payments', {})
        self.expect['day_payments'][d] = self.expect['day_payments'].get(d, 0) + amount
        return ''.join(out)

    def group_payments(self, d, groups, sales):
        rng = self.rng
        out = []
        w = out.append
        for shift, g in enumerate(groups, 1):
            s = sales[g['id']] // 100 * 100          # whole dinars, in cents
            if s <= 0:
                continue
            handed = []
            if rng.random() < 0.9:                   # card terminal
                handed.append((4, int(s * rng.uniform(0.04, 0.10)) // 100 * 100, None))
            if rng.random() < 0.8:                   # fuel vouchers
                for v in rng.sample(self.vouchers, rng.choice((1, 1, 2))):
                    unit = v['value'] if v['litres'] <= 0 else v['litres'] * self.price(v['fuel'], d)[0]
                    nbre = rng.randrange(1, 12)
                    handed.append((1, nbre * unit, (-1, '', '', v['id'], nbre)))
            if rng.random() < 0.6:                   # deferred accounts
                for _ in range(rng.choice((1, 1, 2))):
                    handed.append((2, int(s * rng.uniform(0.01, 0.05)) // 1000 * 1000,
                                   (rng.randrange(1, 4), '', '', -1, 0)))
            if rng.random() < 0.3:                   # cheque
                handed.append((3, int(s * rng.uniform(0.01, 0.04)) // 100 * 100,
                               (-1, '%07d' % rng.randrange(10 ** 7), rng.choice(BANKS), -1, 0)))
            handed = [h for h in handed if h[1] > 0]
            other = sum(h[1] for h in handed)
            gap = 0 if rng.random() < 0.7 else rng.randrange(-50000, 10000) // 100 * 100
            cash = s + gap - other
            if cash > 0:
                parts = rng.choice((1, 1, 1, 2, 2, 3))
                for i in range(parts):
                    a = cash if i == parts - 1 else cash * rng.randrange(25, 60) // 100 // 1000 * 1000
                    cash -= a
                    if a > 0:
                        handed.insert(i, (0, a, None))
            for kind, amount, detail in handed:
                w(self.payment(g, kind, amount, d, shift, detail))
        return ''.join(out)

    # ------------------------------------------------------------------------- sales invoices
    def pick_customer(self):
        r = self.rng.random() * self.cum_weights[-1]
        lo, hi = 0, len(self.cum_weights) - 1
        while lo < hi:
            mid = (lo + hi) // 2
            if self.cum_weights[mid] < r:
                lo = mid + 1
            else:
                hi = mid
        return self.customers[lo]

    def customer_payment(self, c, id_fact, d, seconds, amount, label, chq, no_chq=None, bnq=None, user='MANAGER'):
        vid = self.next_id('GEN_ID_VRS')
        c['paid'] += amount
        self.expect['fvcr_total'] = self.expect.get('fvcr_total', 0) + amount
        return self.insert('FVCR', 'ID_VCR,ID_CLIENT,ID_FACT,DATE_VCR,TIME_VCR,MONTANT,CHQ,LIBELLE,NO_CHQ,BNQ,USERID,DATEM',
                           [str(vid), str(c['id']), str(id_fact), day(d), hms(seconds), money(amount), str(chq),
                            text(label[:40]), text(no_chq), text(bnq), text(user), day(d)])

    def invoices(self, d, dayno):
        rng = self.rng
        out = []
        w = out.append
        lam = self.invoices_per_day * WEEKDAY[d.weekday()] / (sum(WEEKDAY) / 7)
        n = max(0, int(round(rng.gauss(lam, math.sqrt(lam)))))
        times = sorted(rng.randrange(7 * 3600, 21 * 3600) for _ in range(n))
        for hfact in times:
            c = self.pick_customer()
            fid = self.next_id('GEN_ID_FENT')
            nofact = '%06d' % (1 + 10 * (fid - 1))      # NextNumber: highest number plus 10
            credit_note = rng.random() < 0.015
            sign = -1 if credit_note else 1
            if c['credit']:
                mp = rng.choices((2, 0, 1, 3), (0.75, 0.10, 0.10, 0.05))[0]
            else:
                mp = rng.choices((0, 1, 3, 2), (0.70, 0.18, 0.07, 0.05))[0]
            fuel = rng.choices(self.fuels, [f['share'] for f in self.fuels])[0]
            lines = [(self.price(fuel, d)[0], sign * rng.randrange(20, 600) * 10000, TVA_NORMAL, fuel['id'], 0, fuel['ha'])]
            for a in rng.sample(self.articles, 2):
                lines.append((a['price'], sign * rng.randrange(1, 12) * 10000, a['tva'], a['id'], 1, a['cost']))
            ht, tva = doc_totals([(p, q, t) for p, q, t, _, _, _ in lines])
            total = ht + tva                             # no stamp duty, no discount
            verse = 0
            if mp == 2 and rng.random() < 0.2:
                verse = max(0, total * rng.randrange(20, 70) // 100 // 10000 * 10000)
            bnq = chq = None
            if mp in (1, 3):
                bnq, chq = rng.choice(BANKS), '%07d' % rng.randrange(10 ** 7)
            user = rng.choice(USERS)
            w(self.insert('FENT', 'ID_FACT,NOFACT,DFACT,HFACT,ID_CLIENT,MP,BNQ,CHQ,AVOIR,REMISE,MTHT,MTTVA,MTREMISE,MTTMB,'
                                  'MT_VERSE,NB,DATEM,USERID',
                          [str(fid), text(nofact), day(d), hms(hfact), str(c['id']), str(mp), text(bnq), text(chq), str(sign),
                           '0', money(ht), money(tva), '0', '0', money(verse), 'NULL', day(d), text(user)]))
            for num, (p, q, t, art, kind, cost) in enumerate(lines, 1):
                w(self.insert('FDET', 'ID_FACT,NUM,ID_ART,QTE,P_HA,P_UNIT,TVA,AVOIR,CTL,TYPE_ART,REMISE',
                              [str(fid), str(num), str(art), qty4(q), money(cost), money(p), money(t), '1', "'1'", str(kind), '0']))
            c['docs'] += total
            self.expect['fent_total'] = self.expect.get('fent_total', 0) + total
            # the invoice's automatic payment
            if mp == 0:
                amount, label = total, 'Pmt Fact. N\u00b0 %s du %s' % (nofact, d.strftime('%d/%m/%Y'))
            elif mp == 1:
                amount, label = total, 'Chq %s N\u00b0 %s' % (bnq, chq)
            elif mp == 3:
                amount, label = total, 'Vir. %s N\u00b0 %s' % (bnq, chq)
            else:
                amount, label = verse, 'Vers. Esp\u00e8ces'
                if verse:
                    self.expect['verse_rows'] = self.expect.get('verse_rows', 0) + 1
            if mp == 2:
                month = (d.year, d.month)
                c['due'][month] = c['due'].get(month, 0) + total - verse
            if amount != 0:
                w(self.customer_payment(c, fid, d, hfact + 1, amount, label, 1 if mp == 1 else 0, user=user))
        return ''.join(out)

    def settlements(self, d):
        """Credit customers settle last month's credit between the 5th and the 12th."""
        rng = self.rng
        out = []
        if not (5 <= d.day <= 12):
            return ''
        prev = (d.year - 1, 12) if d.month == 1 else (d.year, d.month - 1)
        for c in self.customers:
            due = c['due'].get(prev, 0)
            if due <= 0 or c.get('settled') == prev:
                continue
            if d.day < 12 and rng.random() < 0.75:
                continue
            c['settled'] = prev
            amount = due if rng.random() < 0.5 else due * rng.randrange(80, 101) // 100 // 10000 * 10000
            if amount <= 0:
                continue
            if rng.random() < 0.6:
                out.append(self.customer_payment(c, -1, d, rng.randrange(8 * 3600, 17 * 3600), amount,
                                                 'R\u00e8glement %02d/%d' % (prev[1], prev[0]), 1,
                                                 '%07d' % rng.randrange(10 ** 7), rng.choice(BANKS)))
            else:
                out.append(self.customer_payment(c, -1, d, rng.randrange(8 * 3600, 17 * 3600), amount,
                                                 'Versement esp\u00e8ces', 0))
        return ''.join(out)

    # ------------------------------------------------------------------------- fuel purchases and adjustments
    def purchases(self, d):
        rng = self.rng
        out = []
        w = out.append
        for f in self.fuels:
            if f.get('next_delivery', self.start) > d:
                continue
            f['next_delivery'] = d + dt.timedelta(days=rng.choice((2, 3, 3, 4)))
            lines = []
            for t in f['tanks']:
                room = t['volume'] - t['stock'] - rng.randrange(500, 3000)
                litres = room // 100 * 100 + rng.randrange(0, 100)     # whole litres: hectolitres with 2 decimals
                if litres >= 2000:
                    lines.append((t, litres))
            if not lines:
                continue
            hid = self.next_id('GEN_ID_HA')
            nofact = '%06d' % (1 + 10 * (hid - 1))
            supplier = self.suppliers[0] if rng.random() < 0.85 else self.suppliers[1]
            p_hl = f['ha'] * 100                      # purchase price per hectolitre, cents
            det = []
            for t, litres in lines:
                det.append((f['id'], 0, t['id'], litres * 100, p_hl, TVA_NORMAL))   # QTE in ten-thousandths of hl
                t['stock'] += litres
                self.expect['litres_bought'] = self.expect.get('litres_bought', 0) + litres
            tax = self.taxes[0] if rng.random() < 0.7 else self.taxes[1]
            det.append((tax['id'], 2, -1, sum(l for _, l in lines) * 100, tax['per_hl'], 0))
            ht, tva = doc_totals([(p, q, r) for _, _, _, q, p, r in det])
            mp = 3 if rng.random() < 0.8 else 1
            bnq, chq = rng.choice(BANKS), '%07d' % rng.randrange(10 ** 7)
            hfact = rng.randrange(7 * 3600, 11 * 3600)
            w(self.insert('FENT_H', 'ID_FACT,NOFACT,DFACT,HFACT,ID_FOUR,MP,BNQ,CHQ,IS_CARB,AVOIR,REMISE,MTHT,MTTVA,MTREMISE,'
                                    'MT_VERSE,NB,DATEM,USERID,MTTMB',
                          [str(hid), text(nofact), day(d), hms(hfact), str(supplier['id']), str(mp), text(bnq), text(chq),
                           '1', '1', '0', money(ht), money(tva), '0', '0', 'NULL', day(d), text('MANAGER'), '0']))
            for num, (art, kind, cuve, q, p, r) in enumerate(det, 1):
                w(self.insert('FDET_H', 'ID_FACT,NUM,ID_ART,TYPE_ART,ID_CUVE,QTE,P_UNIT,TVA,AVOIR,CTL,REMISE',
                              [str(hid), str(num), str(art), str(kind), str(cuve), qty4(q), money(p), money(r), '1', "'1'", '0']))
            vid = self.next_id('GEN_ID_VRS')
            label = ('Vir. %s N\u00b0 %s' if mp == 3 else 'Chq %s N\u00b0 %s') % (bnq, chq)
            w(self.insert('FVFR', 'ID_VFR,ID_FOUR,DATE_VFR,TIME_VFR,MONTANT,CHQ,LIBELLE,ID,DATEM,USERID',
                          [str(vid), str(supplier['id']), day(d), hms(hfact + 1), money(ht + tva), '1' if mp == 1 else '0',
                           text(label), text('H' + nofact), day(d), text('MANAGER')]))
        return ''.join(out)

    def delivery_notes(self, d):
        rng = self.docs_rng
        out = []
        w = out.append
        credit = [c for c in self.customers if c['credit']]
        for _ in range(rng.randrange(3, 10)):
            c = rng.choice(credit)
            lid = self.next_id('GEN_ID_FENT_L')
            fuel = rng.choices(self.fuels, [f['share'] for f in self.fuels])[0]
            p, q = self.price(fuel, d)[0], rng.randrange(20, 400) * 10000
            ht, tva = doc_totals([(p, q, TVA_NORMAL)])
            w(self.insert('FENT_L', 'ID_FACT,NOFACT,DFACT,HFACT,ID_CLIENT,MTHT,MTTVA,NB,DATEM,USERID,ORIGINE,TO_IMPORT',
                          [str(lid), text('%06d' % (1 + 10 * (lid - 1))), day(d), hms(rng.randrange(7 * 3600, 21 * 3600)),
                           str(c['id']), money(ht), money(tva), 'NULL', day(d), text('MANAGER'), '1', '0']))
            w(self.insert('FDET_L', 'ID_FACT,NUM,ID_ART,QTE,P_UNIT,TVA,CTL,TYPE_ART',
                          [str(lid), '1', str(fuel['id']), qty4(q), money(p), money(TVA_NORMAL), "'1'", '0']))
        return ''.join(out)

    def article_purchases(self, d):
        rng = self.docs_rng
        if rng.random() >= 2 / 7:
            return ''
        out = []
        w = out.append
        hid = self.next_id('GEN_ID_HA')
        nofact = '%06d' % (1 + 10 * (hid - 1))
        supplier = rng.choice(self.suppliers[2:])
        det = [(a['id'], rng.randrange(5, 60) * 10000, a['cost'], a['tva']) for a in rng.sample(self.articles, rng.randrange(3, 7))]
        ht, tva = doc_totals([(p, q, t) for _, q, p, t in det])
        w(self.insert('FENT_H', 'ID_FACT,NOFACT,DFACT,HFACT,ID_FOUR,MP,BNQ,CHQ,IS_CARB,AVOIR,REMISE,MTHT,MTTVA,MTREMISE,'
                                'MT_VERSE,NB,DATEM,USERID,MTTMB',
                      [str(hid), text(nofact), day(d), hms(rng.randrange(8 * 3600, 17 * 3600)), str(supplier['id']), '0',
                       'NULL', 'NULL', '0', '1', '0', money(ht), money(tva), '0', '0', 'NULL', day(d), text('MANAGER'), '0']))
        for num, (art, q, p, t) in enumerate(det, 1):
            w(self.insert('FDET_H', 'ID_FACT,NUM,ID_ART,TYPE_ART,ID_CUVE,QTE,P_UNIT,TVA,AVOIR,CTL,REMISE',
                          [str(hid), str(num), str(art), '1', '-1', qty4(q), money(p), money(t), '1', "'1'", '0']))
        return ''.join(out)

    def adjustment(self, t, d, litres, label):
        mid = self.next_id('GEN_ID_MVT_STK')
        t['stock'] += litres
        self.expect['litres_adjusted'] = self.expect.get('litres_adjusted', 0) + litres
        return self.insert('MVT_STK_CARB', 'ID_MVT,ID_CUVE,DATE_MVT,SENS,P_UNIT,QTE,LIBELLE,USERID,DATEM',
                           [str(mid), str(t['id']), day(d), '1' if litres >= 0 else '-1', money(t['fuel']['ha']),
                            qty4(litres * 10000), text(label), text(USER), day(d)])

    def month_end(self, d):
        rng = self.rng
        out = []
        for t in self.tanks:
            throughput = t.setdefault('month_out', 0)
            litres = -int(throughput * rng.uniform(0.0005, 0.003))
            if rng.random() < 0.15:
                litres = rng.randrange(5, 60)
            t['month_out'] = 0
            if litres != 0:
                out.append(self.adjustment(t, d, litres, 'Ecart jaugeage %02d/%d' % (d.month, d.year)))
        return ''.join(out)

    # ------------------------------------------------------------------------- the whole load
    def sql(self):
        yield self.reference()
        yield "COMMIT;\n"
        for t in self.tanks:
            yield self.adjustment(t, self.start, int(t['volume'] * 0.7), 'Stock initial')
        for dayno in range(self.days):
            d = self.start + dt.timedelta(days=dayno)
            parts = [self.purchases(d)]
            stock_before = {t['id']: t['stock'] for t in self.tanks}
            text_, groups, sales = self.readings(d, dayno)
            for t in self.tanks:
                t['month_out'] = t.get('month_out', 0) + stock_before[t['id']] - t['stock']
            parts.append(text_)
            parts.append(self.group_payments(d, groups, sales))
            parts.append(self.settlements(d))
            parts.append(self.invoices(d, dayno))
            parts.append(self.delivery_notes(d))
            parts.append(self.article_purchases(d))
            if (d + dt.timedelta(days=1)).day == 1:
                parts.append(self.month_end(d))
            if (dayno + 1) % self.commit_days == 0:
                parts.append("COMMIT;\n")
            yield ''.join(parts)
        # generators at the last value drawn, so that the program continues the numbering
        for g, v in sorted(self.gen.items()):
            yield f"SET GENERATOR {g} TO {v};\n"
        yield "COMMIT;\n"
        # fresh index statistics (the 5 primary keys), as after a restore
        yield ("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE n VARCHAR(63); BEGIN\n"
               "  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :n DO\n"
               "    EXECUTE STATEMENT 'SET STATISTICS INDEX ' || n;\nEND^\nSET TERM ; ^\nCOMMIT;\n")


# ----------------------------------------------------------------------------- running isql

def isql(db, script, charset='WIN1252'):
    r = subprocess.run([ISQL, '-q', '-bail', '-ch', charset, '-user', USER, '-password', PASSWORD, '-i', '/dev/stdin', db],
                       input=script.encode('cp1252'), capture_output=True)
    if r.returncode != 0 or r.stderr.strip():
        sys.exit('isql failed (%d): %s' % (r.returncode, r.stderr.decode('cp1252', 'replace')[:2000]))
    return r.stdout.decode('cp1252')


def create(db, script_path):
    if os.path.exists(db):
        sys.exit('%s exists; --create makes a new file' % db)
    src = open(script_path, encoding='cp1252').read()
    src = re.sub(r"(CREATE DATABASE|CONNECT)\s+'[^']*'", lambda m: "%s '%s'" % (m.group(1), db), src)
    t0 = time.perf_counter()
    r = subprocess.run([ISQL, '-q', '-bail', '-i', '/dev/stdin'], input=src.encode('cp1252'), capture_output=True)
    if r.returncode != 0 or r.stderr.strip():
        sys.exit('creation failed: ' + r.stderr.decode('cp1252', 'replace')[:2000])
    return time.perf_counter() - t0


def load(station, db):
    # '-i /dev/stdin': isql reads a script given by -i several times faster than its plain standard input,
    # and its plain standard input (line editor, UTF-8 locale) drops the bytes of accented WIN1252 letters
    p = subprocess.Popen([ISQL, '-q', '-bail', '-ch', 'WIN1252', '-user', USER, '-password', PASSWORD, '-i', '/dev/stdin', db],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    err = []
    outs = []
    te = threading.Thread(target=lambda: err.append(p.stderr.read()))
    to = threading.Thread(target=lambda: outs.append(p.stdout.read()))
    te.start(); to.start()
    try:
        for chunk in station.sql():
            p.stdin.write(chunk.encode('cp1252'))
    except BrokenPipeError:
        pass
    try:
        p.stdin.close()
    except BrokenPipeError:
        pass
    p.wait(); te.join(); to.join()
    msg = (err[0] if err else b'').decode('cp1252', 'replace').strip()
    if p.returncode != 0 or msg:
        sys.exit('load failed (isql %d): %s' % (p.returncode, msg[:3000]))


# ----------------------------------------------------------------------------- verification

def verify(station, db):
    """Compare the loaded database with what the generator wrote: (key, expected, found, ok) per check."""
    exp = station.expect
    checks = []
    q = ["SET HEADING OFF;"]
    for table, n in sorted(station.count.items()):
        q.append(f"SELECT 'count {table}', COUNT(*) FROM {table};")
    for g, v in sorted(station.gen.items()):
        q.append(f"SELECT 'gen {g}', GEN_ID({g}, 0) FROM RDB$DATABASE;")
    q.append("SELECT 'sum F_INDEX.QTE', SUM(QTE) FROM F_INDEX;")
    q.append("SELECT 'bad QTE', COUNT(*) FROM F_INDEX WHERE QTE <> NEW_INDEX - OLD_INDEX OR QTE < 0;")
    q.append("SELECT 'broken chain', COUNT(*) FROM (SELECT OLD_INDEX, LAG(NEW_INDEX) OVER (PARTITION BY ID_CPT "
             "ORDER BY DATE_IDX, NO_TEAM) AS PREV FROM F_INDEX) WHERE PREV IS NOT NULL AND PREV <> OLD_INDEX;")
    q.append("SELECT 'rows per meter-day-shift > 1', COUNT(*) FROM (SELECT ID_CPT, DATE_IDX, NO_TEAM FROM F_INDEX "
             "GROUP BY 1, 2, 3 HAVING COUNT(*) > 1);")
    q.append("SELECT 'sum FENT', CAST(SUM(MTHT+MTTVA+MTTMB-MTREMISE)*100 AS BIGINT) FROM FENT;")
    q.append("SELECT 'sum FVCR', CAST(SUM(MONTANT)*100 AS BIGINT) FROM FVCR;")
    q.append("SELECT 'sum VCR_P', CAST(SUM(MONTANT)*100 AS BIGINT) FROM VCR_P;")
    q.append("SELECT 'fent without 3 lines', COUNT(*) FROM FENT E WHERE (SELECT COUNT(*) FROM FDET D "
             "WHERE D.ID_FACT = E.ID_FACT) <> 3;")
    q.append("SELECT 'fent lines total off', COUNT(*) FROM FENT E WHERE E.MTHT <> (SELECT SUM(CAST(TRUNC(D.QTE*D.P_UNIT*100)"
             " AS BIGINT))/100.00 FROM FDET D WHERE D.ID_FACT = E.ID_FACT);")
    for t in station.tanks:
        q.append(f"SELECT 'tank {t['id']}', QT_ST FROM T_CUVE WHERE ID_CUVE = {t['id']};")
        q.append(f"SELECT 'recount {t['id']}', CAST(COALESCE((SELECT SUM(QTE) FROM FDET_H WHERE ID_CUVE = {t['id']}), 0) * 100"
                 f" + COALESCE((SELECT SUM(QTE) FROM MVT_STK_CARB WHERE ID_CUVE = {t['id']}), 0)"
                 f" - COALESCE((SELECT SUM(QTE) FROM F_INDEX WHERE ID_CPT IN (SELECT ID_CPT FROM T_CPT WHERE ID_CUVE = {t['id']})), 0)"
                 " AS BIGINT) FROM RDB$DATABASE;")
    for f in station.fuels:
        q.append(f"SELECT 'fuel {f['id']}', QT_ST FROM T_CARB WHERE ID_CARB = {f['id']};")
    heavy = max(station.customers, key=lambda c: c['docs'])
    q.append(f"SELECT 'balance {heavy['id']}', CAST((COALESCE((SELECT OLDSOLDE FROM FCL WHERE ID_CLIENT = {heavy['id']}), 0)"
             f" + COALESCE((SELECT SUM(MTHT+MTTVA+MTTMB-MTREMISE) FROM FENT WHERE ID_CLIENT = {heavy['id']}), 0)"
             f" - COALESCE((SELECT SUM(MONTANT) FROM FVCR WHERE ID_CLIENT = {heavy['id']}), 0)) * 100 AS BIGINT) FROM RDB$DATABASE;")
    last = station.start + dt.timedelta(days=station.days - 1)
    q.append(f"SELECT 'day sales', CAST(SUM(QTE * P_UNIT) * 100 AS BIGINT) FROM F_INDEX WHERE DATE_IDX = '{last.isoformat()}';")
    q.append(f"SELECT 'day payments', CAST(SUM(MONTANT) * 100 AS BIGINT) FROM VCR_P WHERE DATE_VCR = '{last.isoformat()}';")
    # the letter written by its code, so that a client that mangles accented input cannot hide a mangled load
    q.append("SELECT 'accented label', COUNT(*) FROM FVCR WHERE LIBELLE = 'Vers. Esp' || ASCII_CHAR(232) || 'ces';")
    out = isql(db, '\n'.join(q) + '\n')
    got = {}
    for line in out.splitlines():
        line = line.strip()
        if not line:
            continue
        m = re.match(r'(.*\S)\s+(-?\d+|<null>)$', line)
        if m:
            got[m.group(1)] = None if m.group(2) == '<null>' else int(m.group(2))

    def check(key, want):
        have = got.get(key, 'missing')
        checks.append((key, want, have, have == want))

    for table, n in sorted(station.count.items()):
        check('count ' + table, n)
    for g, v in sorted(station.gen.items()):
        check('gen ' + g, v)
    check('sum F_INDEX.QTE', exp['litres_sold'])
    check('bad QTE', 0)
    check('broken chain', 0)
    check('rows per meter-day-shift > 1', 0)
    check('sum FENT', exp['fent_total'])
    check('sum FVCR', exp['fvcr_total'])
    check('sum VCR_P', exp['vcr_p_total'])
    check('fent without 3 lines', 0)
    check('fent lines total off', 0)
    for t in station.tanks:
        check('tank %d' % t['id'], t['stock'])          # moved by the triggers
        check('recount %d' % t['id'], t['stock'])       # the fuel recount's formula
    for f in station.fuels:
        check('fuel %d' % f['id'], sum(t['stock'] for t in f['tanks']))
    check('balance %d' % heavy['id'], heavy['old'] + heavy['docs'] - heavy['paid'])
    check('day sales', exp['day_sales'][last])
    check('day payments', exp['day_payments'].get(last))
    check('accented label', exp.get('verse_rows', 0))
    return checks


# ----------------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--db', help='database file to fill (local path: embedded engine)')
    ap.add_argument('--create', metavar='SCRIPT', help='creation script to run first on --db (a new file)')
    ap.add_argument('--sql', help='write the SQL to this file instead of loading it ("-" for standard output)')
    ap.add_argument('--days', type=int, default=1825)
    ap.add_argument('--start', default='2022-01-01')
    ap.add_argument('--seed', type=int, default=20261212)
    ap.add_argument('--invoices-per-day', type=float, default=27.4)
    ap.add_argument('--commit-days', type=int, default=30, help='days per transaction (default 30)')
    ap.add_argument('--verify', action='store_true', help='check the loaded database against the generator')
    ap.add_argument('--skip-first-start-rows', action='store_true',
                    help="leave out the regions, the company row and the deferred accounts, which the program's first start wrote")
    a = ap.parse_args()
    if not a.db and not a.sql:
        a.sql = '-'
    st = Station(a.seed, dt.date.fromisoformat(a.start), a.days, a.invoices_per_day, a.commit_days, a.skip_first_start_rows)
    if a.sql:
        f = sys.stdout.buffer if a.sql == '-' else open(a.sql, 'wb')
        for chunk in st.sql():
            f.write(chunk.encode('cp1252'))
        f.flush()
        if a.sql != '-':
            f.close()
        print('rows: ' + ', '.join('%s %d' % kv for kv in sorted(st.count.items())), file=sys.stderr)
        return
    if a.create:
        t = create(a.db, a.create)
        print('created %s in %.2f s' % (a.db, t), file=sys.stderr)
    t0 = time.perf_counter()
    load(st, a.db)
    t1 = time.perf_counter()
    print('loaded %d statements in %.1f s (%.0f statements/s)' % (st.statements, t1 - t0, st.statements / (t1 - t0)),
          file=sys.stderr)
    print('rows: ' + ', '.join('%s %d' % kv for kv in sorted(st.count.items())), file=sys.stderr)
    if a.verify:
        bad = 0
        for key, want, have, ok in verify(st, a.db):
            if not ok:
                bad += 1
                print('VERIFY FAILED %s: expected %s, found %s' % (key, want, have), file=sys.stderr)
        print('verify: %s' % ('all checks passed' if bad == 0 else '%d checks failed' % bad), file=sys.stderr)
        if bad:
            sys.exit(1)


if __name__ == '__main__':
    main()
