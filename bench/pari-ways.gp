\\ SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
\\ SPDX-License-Identifier: MIT

\\ a(n) = [x^n] 1/prod(1-x^v) by x^n modulo the reversed denominator (Fiduccia)
ways(v, n) = {
  my(Q = prod(i=1, #v, 1 - x^v[i]), d = poldegree(Q), chi = polrecip(Q), r, s);
  if (n < d, return(polcoef(1/Q + O(x^(n+1)), n)));
  r = lift(Mod(x, chi)^n);
  s = Vec(1/Q + O(x^d));
  sum(i=0, d-1, polcoef(r, i) * s[i+1]);
}
\\ For example: (cat bench/pari-ways.gp; echo 'print(ways([1,2,3,4,5,6,7,8,9,10,11,12], 2147483647))') | gp -q
