%union { // x
 /* y
