import { durationParts } from "./format";
import { UnitText } from "./UnitText";

/** A time as hours, minutes and seconds with unit letters: 59 S, 1 M 0 S, 1 H 2 M 5 S. */
export function DurationValue({ seconds }: { seconds: number }) {
  return (
    <div className="flex items-start gap-2">
      {durationParts(seconds).map(({ value, unit }) => (
        <div key={unit} className="flex items-start gap-0.75">
          <span className="font-mono text-32 font-normal leading-none trim-cap">{value}</span>
          <UnitText>{unit}</UnitText>
        </div>
      ))}
    </div>
  );
}
