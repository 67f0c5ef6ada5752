#include "warshall.h"

// Warshall's algorithm on an n x n bit matrix stored row after row, with the
// pivot as the outer loop.  The pivot's column bit is kept as a word index
// and a bit mask that advance with k, so each row costs one word test.
void transitive_closure(unsigned *R, int n) {
    int rowsize = (n + 31) / 32;
    unsigned *relend = R + n * rowsize;

    unsigned *ccol = R;       // word of row 0 holding column k
    unsigned cword = 1;       // bit of column k in that word
    unsigned *rowk = R;       // row k
    while (rowk < relend) {
        unsigned *rowj = R;
        for (unsigned *ccell = ccol; ccell < relend; ccell += rowsize, rowj += rowsize) {
            if (*ccell & cword) {
                for (int w = 0; w < rowsize; w++) rowj[w] |= rowk[w];
            }
        }
        cword <<= 1;
        if (cword == 0) {
            cword = 1;
            ccol++;
        }
        rowk += rowsize;
    }
}

void reflexive_transitive_closure(unsigned *R, int n) {
    transitive_closure(R, n);

    int rowsize = (n + 31) / 32;
    unsigned *row = R;
    for (int i = 0; i < n; i++, row += rowsize) row[i / 32] |= 1u << (i % 32);
}
