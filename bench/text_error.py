"""Character error rate of a recognised text against a reference text, both compared
with their white space collapsed to single spaces."""


def normalised(text):
    return " ".join(text.split())


def error_rate(text, reference):
    """Edit distance of the normalised texts over the reference's length (0.0 when
    both are empty, 1.0 when only the reference is)."""
    a, b = normalised(text), normalised(reference)
    if not b:
        return 0.0 if not a else 1.0
    row = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        diagonal, row[0] = row[0], i
        for j in range(1, len(b) + 1):
            above = row[j]
            row[j] = min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]))
            diagonal = above
    return row[len(b)] / len(b)
