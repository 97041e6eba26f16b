SELECT a FROM t--c
 (nolock) WHERE b='x'