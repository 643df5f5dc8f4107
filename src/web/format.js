// Numbers, shares and durations in the page's words: one format for every number it shows; and
// the name of a bound.

// An integer (Number or BigInt) with "." between groups of three digits from four digits on, as
// in 1.000 and 2.147.483.647. Written out rather than left to Intl, whose Spanish format leaves
// four-digit numbers ungrouped (1000 beside 10.000).
export function formatNumber(n) {
  return String(n).replace(/\B(?=(\d{3})+$)/g, '.');
}

// A share as a percentage, cut (never rounded up) to more decimals while it is small: the
// largest bounds move by thousandths at first.
export function formatShare(share) {
  const percent = share * 100;
  const digits = percent < 0.1 ? 3 : percent < 1 ? 2 : percent < 10 ? 1 : 0;
  const shown = Math.floor(percent * 10 ** digits) / 10 ** digits;
  return `${shown.toFixed(digits).replace('.', ',')} %`;
}

// A duration in seconds, in words.
export function formatDuration(seconds) {
  if (seconds < 1) return 'menos de un segundo';
  const whole = Math.round(seconds);
  if (whole < 60) return `${whole} s`;
  const minutes = Math.floor(whole / 60);
  if (minutes < 60) return `${minutes} min ${whole % 60} s`;
  return `${formatNumber(Math.floor(minutes / 60))} h ${minutes % 60} min`;
}

// The note standing for lines left out of the transcript.
export function omittedText(lines) {
  return lines === 1
    ? '[... 1 línea omitida ...]\n'
    : `[... ${formatNumber(lines)} líneas omitidas ...]\n`;
}

// The name of a statement's bound: M on each number, SM on the sum (and for the console program's
// statement, null).
export function boundName(statement) {
  return statement && statement.each ? 'M' : 'SM';
}
