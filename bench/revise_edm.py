"""Revision B of an EDM JSON document from gen_edm.py, for comparing two packages:
every 100th item a new revision, every 1000th bill-of-material line a new quantity, the
last item gone and one item more.

usage: python3 bench/revise_edm.py A.json B.json
"""
import re
import sys


def every(n, new):
    count = [0]

    def change(match):
        count[0] += 1
        return new if count[0] % n == 0 else match.group(0)
    return change


text = open(sys.argv[1], encoding='utf-8').read()
text = re.sub(r'"revisionID": "C"', every(100, '"revisionID": "D"'), text)
text = re.sub(r'"itemQuantity": "1"', every(1000, '"itemQuantity": "9"'), text)
last = text.rfind(', {"itemID"')
text = text[:last] + ', {"itemID": "P-NEW"}]}'
open(sys.argv[2], 'w', encoding='utf-8').write(text)
