import { UnitText } from "./UnitText";

export type MetricSize = "regular" | "small";

/** A number with its unit, their tops lined up at cap height. */
export function MetricValue({ value, unit, size = "regular" }: { value: string; unit: string; size?: MetricSize }) {
  return (
    <div className="flex items-start gap-1.5">
      <span className={`font-mono font-normal leading-none trim-cap ${size === "regular" ? "text-32" : "text-24"}`}>
        {value}
      </span>
      <UnitText>{unit}</UnitText>
    </div>
  );
}
