// The chart of the map of every bound: each pair that is the solution for some bound, as a bar over
// log SM (or log M) from its first bound to its last, told apart as in the README's chart (lasting pairs blue
// and ending in an arrow, vanished ones red and ending in a cap), answering pointer and keyboard;
// the pair last focused or pressed is the chart's pick, which the page can explain.
import { formatNumber } from './format.js';

const SVG = 'http://www.w3.org/2000/svg';

// The smallest bound on the axis.
const LOW = 10;

// A pair of the map and its bounds, in words: bounds named SM unless the pair says otherwise.
export function pairWords(pair) {
  const name = pair.name || 'SM';
  // Past the limit the pair's life goes on: for ever, or up to its last bound, or as far as the
  // map does not know (last null).
  let bounds = `para ${name} de ${formatNumber(pair.from)} a ${formatNumber(pair.to)}`;
  if (pair.lasting && pair.last === null) {
    bounds += ', la última cota del mapa';
  } else if (pair.lasting && pair.last < 0) {
    bounds = `para todo ${name} desde ${formatNumber(pair.from)}, para siempre`;
  } else if (pair.lasting) {
    bounds = `para ${name} de ${formatNumber(pair.from)} a ${formatNumber(pair.last)} ` +
      '(pasado el límite)';
  }
  return `x = ${formatNumber(pair.x)}, y = ${formatNumber(pair.y)} ` +
    `(w = ${formatNumber(pair.x + pair.y)}): solución ${bounds}`;
}

// An SVG element with its attributes.
function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}

// The chart is drawn in CSS pixels at the width it is shown at, so that its text is as large as
// the page's; each row holds its pair's label, and on a phone rows are a little taller, to be
// told apart and tapped with a finger. The axis is labelled below the rows and in a strip above
// them that stays at the top of the screen while they scroll by.
function layout(width) {
  const narrow = width < 600;
  return {
    width,
    row: narrow ? 20 : 14,
    bar: narrow ? 10 : 6,
    font: 12,
    strip: 22,
    margin: { left: 12, right: 34, top: 4, bottom: 26 },
  };
}

// The pair's label in its row: left of its bar where there is room, else right of its end, else
// over the start of the bar (a halo keeps it legible there).
function rowLabel(pair, x0, x1, plotLeft, plotRight, middle, font) {
  const words = `${formatNumber(pair.x)}, ${formatNumber(pair.y)}`;
  const width = words.length * font * 0.6;
  let x = x0 - 4;
  let anchor = 'end';
  if (x0 - plotLeft < width + 6) {
    x = x1 + 10;
    anchor = 'start';
    if (plotRight - x < width) x = x0 + 4;
  }
  const label = svgElement('text', {
    class: 'label', x, y: middle, 'text-anchor': anchor, 'dominant-baseline': 'central',
    'font-size': font, 'aria-hidden': 'true',
  });
  label.textContent = words;
  return label;
}

// The end of a bar: an arrow past the limit for a pair still a solution there, a cap where the
// pair stops being one otherwise. Shape, not only colour, tells them apart.
function barEnd(lasting, x, y, height) {
  if (lasting) {
    return svgElement('path', {
      class: 'end arrow',
      d: `M ${x} ${y - 2} L ${x + 7} ${y + height / 2} L ${x} ${y + height + 2} Z`,
    });
  }
  return svgElement('rect', { class: 'end cap', x: x - 2, y: y - 3, width: 2.5, height: height + 6 });
}

// A key of the legend: a short bar drawn as the chart draws its pairs.
function legendKey(lasting) {
  const key = svgElement('svg', {
    class: `key ${lasting ? 'lasting' : 'vanished'}`, viewBox: '0 0 30 14', width: 30, height: 14,
    'aria-hidden': 'true',
  });
  key.appendChild(svgElement('rect', { class: 'key-bar', x: 1, y: 4, width: 19, height: 6 }));
  key.appendChild(barEnd(lasting, 20, 4, 6));
  return key;
}

// The chart in `box`, its tip in `tip`; `onChoose(bound)` gets the bound picked on it, `onPick(pair)`
// the pair focused or pressed last (the first one once drawn).
export function createMapChart({ box, tip, onChoose, onPick = () => {} }) {
  let drawn = null; // {limit, pairs, width, name, smallest}: what is on screen
  let current = 0; // the bar that takes the focus when the chart is tabbed into

  // Shows the tip below and right of a point, within the element it is positioned in.
  const showTip = (text, clientX, clientY) => {
    tip.textContent = text;
    tip.hidden = false;
    const area = tip.offsetParent.getBoundingClientRect();
    const left = Math.min(clientX - area.left + 12, area.width - tip.offsetWidth);
    tip.style.left = `${Math.max(0, left)}px`;
    tip.style.top = `${clientY - area.top + 16}px`;
  };

  // Draws the chart of the sorted pairs at this width, keeping the focus on its bar if it had it.
  function render(limit, pairs, width, name, smallest) {
    const hadFocus = box.contains(document.activeElement);
    box.textContent = '';
    drawn = { limit, pairs, width, name, smallest };
    if (pairs.length === 0) {
      box.textContent = 'No hay soluciones hasta esa cota.';
      return;
    }
    const { row, bar: barHeight, font, strip, margin } = layout(width);
    const plotWidth = width - margin.left - margin.right;
    const plotHeight = pairs.length * row;
    const height = margin.top + plotHeight + margin.bottom;
    const scale = (bound) =>
      margin.left + (plotWidth * Math.log10(Math.max(bound, LOW) / LOW)) / Math.log10(limit / LOW);
    const boundAt = (px) => Math.round(LOW * Math.pow(limit / LOW, (px - margin.left) / plotWidth));
    const clampBound = (bound) => Math.min(limit, Math.max(smallest, bound));

    const svg = svgElement('svg', {
      viewBox: `0 0 ${width} ${height}`, width, height, role: 'group',
      'aria-label': `Mapa de las soluciones para cada cota ${name} hasta ${formatNumber(limit)}`,
    });
    svg.appendChild(svgElement('rect', {
      x: margin.left, y: margin.top, width: plotWidth, height: plotHeight, class: 'plot',
    }));
    // Decades along the bottom, every one labelled, or every second, third... where their labels
    // would run into each other; the last decade always is.
    const decades = [];
    for (let decade = LOW; decade <= limit; decade *= 10) {
      const x = scale(decade);
      const words = formatNumber(decade);
      decades.push({ x, words, half: (words.length * font * 0.62) / 2 });
      svg.appendChild(svgElement('line', {
        x1: x, x2: x, y1: margin.top, y2: margin.top + plotHeight, class: 'grid',
      }));
    }
    const last = decades.length - 1;
    const fits = (step) => decades.every((d, i) => i < step || (last - i) % step !== 0 ||
      decades[i - step].x + decades[i - step].half + 8 <= d.x - d.half);
    let step = 1;
    while (!fits(step)) step += 1;
    const axisStrip = svgElement('svg', {
      class: 'axis-strip', viewBox: `0 0 ${width} ${strip}`, width, height: strip,
      'aria-hidden': 'true',
    });
    decades.forEach((d, i) => {
      if ((last - i) % step !== 0) return;
      for (const [parent, y] of [[axisStrip, strip - 6], [svg, height - 8]]) {
        const label = svgElement('text', {
          x: d.x, y, 'text-anchor': 'middle', class: 'axis', 'font-size': font,
        });
        label.textContent = d.words;
        parent.appendChild(label);
      }
    });
    const cursor = svgElement('line', {
      x1: 0, x2: 0, y1: margin.top, y2: margin.top + plotHeight, class: 'cursor',
      visibility: 'hidden',
    });

    current = Math.min(current, pairs.length - 1);
    const bars = pairs.map((pair, i) => {
      const top = margin.top + i * row;
      const y = top + (row - barHeight) / 2;
      const x0 = scale(pair.from);
      const x1 = scale(pair.to + 1);
      const kind = pair.lasting ? 'lasting' : 'vanished';
      const group = svgElement('g', { class: `pair ${kind}` });
      group.pair = pair;
      // The whole row answers the pointer, however short its bar.
      group.appendChild(svgElement('rect', {
        class: 'row-hit', x: margin.left, y: top, width: plotWidth, height: row,
      }));
      const bar = svgElement('rect', {
        x: x0, y, width: Math.max(x1 - x0, 2), height: barHeight,
        class: `bar ${kind}`,
        tabindex: i === current ? '0' : '-1',
        role: 'button',
        'aria-label': pairWords(pair),
      });
      bar.pair = pair;
      group.appendChild(bar);
      group.appendChild(barEnd(pair.lasting, x1, y, barHeight));
      group.appendChild(rowLabel(pair, x0, x1, margin.left, margin.left + plotWidth,
        top + row / 2, font));
      svg.appendChild(group);
      return bar;
    });
    svg.appendChild(cursor);
    const stripBox = document.createElement('div');
    stripBox.className = 'axis-box';
    stripBox.appendChild(axisStrip);
    box.append(stripBox, svg);

    const lasting = pairs.filter((pair) => pair.lasting).length;
    const caption = document.createElement('p');
    caption.className = 'help legend';
    caption.append(
      `${formatNumber(pairs.length)} pares para ${name} hasta ${formatNumber(limit)}: `,
      legendKey(true),
      `${formatNumber(lasting)} siguen siendo solución en ${formatNumber(limit)} (flecha), `,
      legendKey(false),
      `${formatNumber(pairs.length - lasting)} dejan de serlo antes (tope).`,
    );
    box.appendChild(caption);

    // Where the pointer is along the chart, in its own units.
    const pointIn = (event) => {
      const area = svg.getBoundingClientRect();
      return ((event.clientX - area.left) * width) / area.width;
    };
    // The pair of the row under the pointer, if any.
    const pairAt = (event) => {
      const group = event.target.closest && event.target.closest('.pair');
      return group ? group.pair : null;
    };
    svg.addEventListener('pointermove', (event) => {
      const px = pointIn(event);
      const bound = clampBound(boundAt(px));
      cursor.setAttribute('x1', px);
      cursor.setAttribute('x2', px);
      cursor.setAttribute('visibility', 'visible');
      const pair = pairAt(event);
      const text = pair
        ? `${pairWords(pair)}. ${name} = ${formatNumber(bound)}`
        : `${name} = ${formatNumber(bound)}`;
      showTip(text, event.clientX, event.clientY);
    });
    svg.addEventListener('pointerleave', () => {
      cursor.setAttribute('visibility', 'hidden');
      tip.hidden = true;
    });
    svg.addEventListener('click', (event) => {
      let bound = clampBound(boundAt(pointIn(event)));
      const pair = pairAt(event);
      if (pair) {
        bound = Math.min(pair.to, Math.max(pair.from, bound));
        onPick(pair);
      }
      onChoose(bound);
    });
    const moves = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 };
    bars.forEach((bar, i) => {
      bar.addEventListener('focus', () => {
        // The bar focused last, by keyboard or pointer, is the one the tab order reaches.
        bars[current].setAttribute('tabindex', '-1');
        bar.setAttribute('tabindex', '0');
        current = i;
        onPick(bar.pair);
        const area = bar.getBoundingClientRect();
        showTip(pairWords(bar.pair), area.left, area.bottom);
      });
      bar.addEventListener('blur', () => {
        tip.hidden = true;
      });
      bar.addEventListener('keydown', (event) => {
        let next = null;
        if (event.key in moves) next = Math.min(bars.length - 1, Math.max(0, i + moves[event.key]));
        else if (event.key === 'Home') next = 0;
        else if (event.key === 'End') next = bars.length - 1;
        else if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onChoose(bar.pair.from);
          return;
        }
        if (next === null) return;
        event.preventDefault();
        bars[next].focus();
      });
    });
    if (hadFocus) bars[current].focus();
  }

  // Drawn again at a new width, so that text and rows keep their size.
  new ResizeObserver(() => {
    const width = Math.floor(box.clientWidth);
    if (drawn && width > 0 && width !== drawn.width) {
      render(drawn.limit, drawn.pairs, width, drawn.name, drawn.smallest);
    }
  }).observe(box);

  return {
    // Draws the pairs of the map up to limit, in the order they appear, on an axis of bounds named
    // name (SM or M) from the statement's smallest.
    draw(limit, pairs, name, smallest) {
      const sorted = pairs
        .map((pair) => (name === 'SM' ? pair : { ...pair, name }))
        .sort((a, b) => a.from - b.from || a.x + a.y - (b.x + b.y));
      current = 0;
      render(limit, sorted, Math.max(Math.floor(box.clientWidth), 280), name, smallest);
      if (sorted.length > 0) onPick(sorted[0]);
    },
    // Takes the chart away, until the next is drawn.
    clear() {
      box.textContent = '';
      drawn = null;
      tip.hidden = true;
    },
  };
}
